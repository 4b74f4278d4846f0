/*
 * Joins a folder tree and a file list in one window and runs the browsing between them. Tree items
 * map to folders through folders_, and list rows share their index with rows_. Choosing a folder
 * goes through the tree's selection, also from a double-click or key in the list: Selecting calls
 * FillList, which reads the folder, filters it and replaces the rows. Expanding adds sub-folders
 * when an item first opens. The hooks must be set before FillTreeRoot, as its Expand and Select
 * calls fill both panes.
 */
#include "activex/explorer/ExplorerControl.h"

#include <cmath>
#include <system_error>

#include "activex/explorer/Like.h"
#include "activex/explorer/SplitterBar.h"
#include "common/CaseFolding.h"
#include "gfx/treelist/KuvoTreeList.h"
#include "kv/settings/UserFolders.h"
#include "platform/window/KeyCodes.h"

namespace kv::explorer {

namespace fs = std::filesystem;

namespace {

// The colour of the bar (the desktop's active window border).
constexpr gfx2d::Color kBarColor = 0xFFB4B4B4;
constexpr gfx2d::Color kWindowBack = 0xFFFFFFFF;

// The order must match the file names in SetIconFolder, as the values index the image list. A
// linked icon sits 8 above its plain one: a linked folder is 8, a linked mp3 is 11.
enum Icon : int32_t {
    kIconFolder = 0,
    kIconFolderOpen = 1,
    kIconWave = 2,
    kIconMp3 = 3,
    kIconPacked = 4,
    kIconSong = 5,
    kIconOther = 6,
    kIconLinkOverlay = 7,
    kLinkedIcons = 8,  // kIconFolder..kIconOther with the overlay follow
};

// The wait cursor while a folder is read.
class BusyCursor {
public:
    explicit BusyCursor(window::WindowLayer& layer) : layer_(layer) { layer_.SetCursor(window::CursorKind::Wait); }
    ~BusyCursor() { layer_.SetCursor(window::CursorKind::Arrow); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    window::WindowLayer& layer_;
};

std::string ShownName(const fs::path& p) {
    const std::string name = p.filename().string();
    // A path such as / has no file name, so the whole path is shown.
    return name.empty() ? p.string() : name;
}

constexpr int32_t kListStyle = kKuvoListNoHeader | kKuvoListShowSelAlways;
// The tree shows the open buttons of its folders.
constexpr int32_t kTreeStyle = 1;

}  // namespace

// The extension is folded first, so .WAV and .wav both give 2. Folders skip the extension test,
// and a linked .mix file becomes 8 + 5 = 13.
int32_t ExplorerControl::IconOf(const FolderEntry& entry) {
    int32_t icon = kIconOther;
    if (entry.folder) {
        icon = kIconFolder;
    } else {
        const std::string ext = kv::ascii::LowerCase(entry.path.extension().string());
        if (ext == ".wav") icon = kIconWave;
        if (ext == ".mp3") icon = kIconMp3;
        if (ext == ".zrk") icon = kIconPacked;
        if (ext == ".mix") icon = kIconSong;
    }
    return entry.link ? kLinkedIcons + icon : icon;
}

ExplorerControl::ExplorerControl(window::WindowLayer& layer, window::WindowId parent, const gfx2d::Rect& rect)
    : layer_(layer), splitter_(layer) {
    window_ = layer_.Create(parent, rect, "kV_Explorer", kWindowBack);
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    const window::WindowId treeWindow = layer_.Create(window_, gfx2d::Rect{0, 0, w / 2 - 1, h}, "explorer tree");
    const window::WindowId listWindow = layer_.Create(window_, gfx2d::Rect{w / 2, 0, w, h}, "explorer list");
    bar_ = layer_.Create(window_, gfx2d::Rect{w / 2 - 1, 0, w / 2, h}, "explorer splitter", kBarColor);
    tree_ = std::make_unique<treelist::TreeControl>(layer_, treeWindow, kTreeStyle, nullptr);
    list_ = std::make_unique<treelist::ListControl>(layer_, listWindow, kListStyle, nullptr);
    list_->SetMultipleSelection(true);
    for (const window::WindowId id : {window_, treeWindow, listWindow}) layer_.Show(id, true);

    tree_->SetExpandingHook([this](int32_t item) { Expanding(item); });
    tree_->SetSelectingHook([this](int32_t item) { return Selecting(item); });
    treelist::ListNotify notify;
    notify.clicked = [this](int32_t row) { OnClicked(row); };
    notify.doubleClicked = [this](int32_t row) { OnDoubleClicked(row); };
    notify.keyDown = [this](int32_t key, int32_t shift) { OnKeyDown(key, shift); };
    notify.beginDrag = [this](int32_t row) { OnBeginDrag(row); };
    notify.released = [this](int32_t x, int32_t y) { OnReleased(x, y); };
    list_->SetNotify(std::move(notify));

    barHandler_ = std::make_unique<SplitterBar>(layer_, splitter_);
    layer_.SetHandler(bar_, barHandler_.get());
    splitter_.SetControls(window_, treeWindow, listWindow, bar_);
    // The bar is centred: a width of 403 gives 200, and 400 gives 198.5, which rounds to the even
    // 198.
    splitter_.SetLeft(static_cast<int32_t>(std::nearbyint((w - splitter_.Width()) * 0.5)));
    splitter_.SetTrackSplit(true);

    FillTreeRoot(kv::settings::HomeFolder());
}

ExplorerControl::~ExplorerControl() {
    // The panes go before their windows' parent.
    treeReset_ = true;
    tree_.reset();
    list_.reset();
    // The handler is detached while barHandler_ still exists, since members are destroyed only
    // after this body.
    if (layer_.Exists(bar_)) layer_.SetHandler(bar_, nullptr);
    if (layer_.Exists(window_)) layer_.Destroy(window_);
}

// ---- the tree

void ExplorerControl::FillTreeRoot(const fs::path& root) {
    // Should the deletion change the selection, the flag makes Selecting accept that without
    // reading a folder.
    treeReset_ = true;
    tree_->DeleteAll();
    treeReset_ = false;
    folders_.clear();
    enumerations_.clear();
    const int32_t item = tree_->Insert(0, ShownName(root), kIconFolder, kIconFolderOpen, true);
    if (item == 0) return;
    // The folder is recorded before Expand and Select, because both hooks look the item up here
    // and do nothing for an unknown one.
    folders_[item] = root;
    tree_->Expand(item);
    tree_->Select(item);
}

void ExplorerControl::Expanding(int32_t item) {
    // A folder is read for its sub-folders the first time it opens only.
    if (enumerations_.count(item) != 0 || folders_.count(item) == 0) return;
    // Counted before the read, so a folder that fails to open is not tried again until the tree is
    // refilled.
    ++enumerations_[item];
    const BusyCursor busy(layer_);
    const std::optional<std::vector<FolderEntry>> entries = ReadFolder(folders_.at(item), true);
    bool found = false;
    if (entries) {
        for (const FolderEntry& e : *entries) {
            if (!e.folder) continue;
            found = true;
            const int32_t icon = e.link ? kLinkedIcons + kIconFolder : kIconFolder;
            const int32_t open = e.link ? kLinkedIcons + kIconFolderOpen : kIconFolderOpen;
            const int32_t child = tree_->Insert(item, e.name, icon, open, HasSubfolders(e.path));
            if (child == 0) break;
            folders_[child] = e.path;
        }
    }
    // Nothing to open below it: its button goes.
    if (!found) tree_->SetButton(item, false);
}

// The answer tells the tree whether the selection may change. Items without a recorded folder are
// accepted and leave the list as it is.
bool ExplorerControl::Selecting(int32_t item) {
    if (treeReset_) return true;
    const auto it = folders_.find(item);
    if (it == folders_.end()) return true;
    // A folder that cannot be read keeps the old selection and its list.
    return FillList(it->second);
}

fs::path ExplorerControl::FolderOf(int32_t item) const {
    const auto it = folders_.find(item);
    return it == folders_.end() ? fs::path{} : it->second;
}

int32_t ExplorerControl::Enumerations(int32_t item) const {
    const auto it = enumerations_.find(item);
    return it == enumerations_.end() ? 0 : it->second;
}

// ---- the list

bool ExplorerControl::FillList(const fs::path& folder) {
    const BusyCursor busy(layer_);
    std::optional<std::vector<FolderEntry>> entries = ReadFolder(folder);
    // Nothing has been cleared yet, so a refusal leaves the old rows in place.
    if (!entries) return false;
    list_->DeleteAllRows();
    rows_.clear();
    for (FolderEntry& e : *entries) {
        if (!e.folder && !filter_.empty()) {
            // Patterns are matched against the lower-cased name.
            const std::string name = kv::cp1252::LowerCase(e.name);
            bool shown = false;
            for (const std::string& pattern : filter_) {
                // Like compares case by case, so a pattern must be lower case too: *.mp3 finds
                // SONG.MP3, *.MP3 does not.
                if (Like(name, pattern)) {
                    shown = true;
                    break;
                }
            }
            if (!shown) continue;
        }
        // A failed insert stops the fill before the entry reaches rows_, which keeps row numbers
        // and rows_ indexes equal.
        if (list_->InsertRow(list_->RowCount(), e.name, IconOf(e), {}) < 0) break;
        rows_.push_back(std::move(e));
    }
    if (!rows_.empty()) list_->SelectOnly(0);
    return true;
}

int32_t ExplorerControl::FocusedRow() const {
    const int32_t row = list_->Selected();
    return list_->IsRowSelected(row) ? row : -1;
}

std::vector<std::string> ExplorerControl::SelectedFiles() {
    std::vector<std::string> out;
    if (tree_->Selected() == 0) return out;
    for (const int32_t row : list_->SelectedRows())
        if (row < static_cast<int32_t>(rows_.size())) out.push_back(rows_[static_cast<std::size_t>(row)].path.string());
    return out;
}

void ExplorerControl::OnClicked(int32_t /*row*/) {
    // The row argument is not used: what counts is the focused row, and a click that leaves it
    // unselected reports nothing.
    const int32_t focused = FocusedRow();
    if (focused < 0 || focused >= static_cast<int32_t>(rows_.size())) return;
    if (itemSelected_) itemSelected_(rows_[static_cast<std::size_t>(focused)].path.string());
}

void ExplorerControl::OnDoubleClicked(int32_t /*row*/) {
    const int32_t focused = FocusedRow();
    if (focused < 0 || focused >= static_cast<int32_t>(rows_.size())) return;
    // A copy, since rows_ is replaced when the tree's selection changes or the host changes the
    // root from its callback.
    const FolderEntry entry = rows_[static_cast<std::size_t>(focused)];
    if (!entry.folder) {
        if (itemDblClick_) itemDblClick_(entry.path.string());
        return;
    }
    // Into the folder: the tree leads, and its selection refills the list.
    const int32_t current = tree_->Selected();
    if (current == 0) return;
    // Children are inserted by Expanding, so the loop would find none in a folder that was never
    // opened.
    tree_->Expand(current);
    for (const int32_t child : tree_->Children(current)) {
        if (kv::cp1252::EqualNoCase(tree_->Text(child), entry.name)) {
            tree_->Select(child);
            return;
        }
    }
}

void ExplorerControl::OnKeyDown(int32_t keyCode, int32_t shift) {
    namespace vk = window::vk;
    if (keyCode == vk::kBack) {
        const int32_t parent = tree_->ParentOf(tree_->Selected());
        if (parent != 0) tree_->Select(parent);
    } else if (keyCode == 'A' && (shift & window::kModCtrl) != 0) {
        list_->SelectAllRows();
    }
}

void ExplorerControl::OnBeginDrag(int32_t /*row*/) {
    // The paths are taken now, so a later change of selection or folder does not alter the drag. A
    // non-empty dragging_ also marks a drag as running.
    dragging_ = SelectedFiles();
    if (!dragging_.empty()) layer_.SetCursor(window::CursorKind::Hand);
}

void ExplorerControl::OnReleased(int32_t x, int32_t y) {
    if (dragging_.empty()) return;
    // The state is emptied before the host is called, so a callback that re-enters finds no drag.
    // The clear is needed because a moved-from vector's content is unspecified.
    const std::vector<std::string> paths = std::move(dragging_);
    dragging_.clear();
    layer_.SetCursor(window::CursorKind::Arrow);
    const gfx2d::Point at = layer_.ClientToScreen(list_->Window(), gfx2d::Point{x, y});
    if (dragDrop_) dragDrop_(paths, at.x, at.y);
}

// ---- the host's settings

void ExplorerControl::ChangeRoot(const std::string& strPath) {
    if (tree_->FirstRoot() == 0) return;
    std::error_code ec;
    fs::path root = strPath.empty() ? kv::settings::HomeFolder() : fs::path(strPath);
    // A failure here is tested before is_directory writes ec again. Relative paths and dots are
    // resolved, so /a/x/../b becomes /a/b.
    root = fs::absolute(root, ec).lexically_normal();
    if (ec || !fs::is_directory(root, ec)) return;
    // "/a/b/" names the folder "/a/b".
    if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
    list_->DeleteAllRows();
    rows_.clear();
    FillTreeRoot(root);
}

void ExplorerControl::TreeBkColor(uint32_t color) { tree_->SetPlainBackground(color & 0xFFFFFFu); }

void ExplorerControl::ListBkColor(uint32_t color) { list_->SetBackgroundColor(color & 0xFFFFFFu); }

void ExplorerControl::MoveSplitter(int32_t left) { splitter_.SetLeft(left); }

void ExplorerControl::MoveSplitterPerc(int32_t perc) {
    // In a window 401 wide, 50 percent is 200.5 and becomes 200; 10 percent becomes 40, which the
    // splitter raises to its 50-pixel minimum.
    const int32_t width = layer_.GetRect(window_).Width();
    // Halves round to even, as the default rounding mode does.
    MoveSplitter(static_cast<int32_t>(std::nearbyint(perc / 100.0 * width)));
}

void ExplorerControl::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    layer_.SetRect(window_, gfx2d::Rect{left, top, left + width, top + height});
    // The bar keeps its distance from the left edge unless the new width forces it back in range,
    // so the right pane takes up the difference.
    splitter_.ParentResize();
}

void ExplorerControl::Show(bool visible) { layer_.Show(window_, visible); }

void ExplorerControl::SetIconFolder(const std::string& folder) {
    static const char* const files[] = {"icon_folder.ico", "icon_folder_open.ico", "icon_wave.ico",  "icon_mp3.ico",
                                        "icon_packed.ico", "icon_song.ico",        "icon_other.ico", "icon_link.ico"};
    // Called twice, since each pane owns its image list. One file that fails to load gives null,
    // so a pane has all its icons or none.
    const auto make = [&]() -> std::unique_ptr<treelist::ImageList> {
        auto images = std::make_unique<treelist::ImageList>(16, 16);
        for (const char* file : files)
            if (images->Add((fs::path(folder) / file).string()) < 0) return nullptr;
        // Appends the linked versions at 8 to 14 in enum order; the overlay is drawn last to lie
        // on top of the base icon.
        for (int32_t base = kIconFolder; base <= kIconOther; ++base) {
            gfx2d::Surface linked(16, 16, gfx2d::PixelFormat::Bgra32);
            images->Draw(linked.View(), gfx2d::Point{0, 0}, base);
            images->Draw(linked.View(), gfx2d::Point{0, 0}, kIconLinkOverlay);
            images->Add(linked.View());
        }
        return images;
    };
    tree_->SetImages(make());
    list_->SetImages(make());
}

}  // namespace kv::explorer
