// The library's exported functions over the registry and its views.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "gfx/treelist/FontDescription.h"
#include "gfx/treelist/KuvoTreeList.h"
#include "gfx/treelist/Registry.h"
#include "gfx/treelist/ViewPicture.h"

using kv::treelist::ImageList;
using kv::treelist::kTreeStyleAdded;
using kv::treelist::ListControl;
using kv::treelist::MakeColorValue;
using kv::treelist::MakeFontDescription;
using kv::treelist::Registry;
using kv::treelist::TreeControl;
using kv::treelist::ViewHost;

namespace {

// Width and height of the image list AddIconVB makes for a view that has none; InitImageListVB
// takes both sizes from its caller instead.
constexpr int32_t kDefaultIconSide = 16;

kv::gfx2d::Rect RectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return kv::gfx2d::Rect{left, top, right, bottom};
}

// Null covers two cases, no current list host and a host without a list control, so callers need
// one check.
ListControl* CurrentListControl() {
    ViewHost* host = Registry::Instance().CurrentList();
    return host != nullptr ? host->List() : nullptr;
}

TreeControl* CurrentTreeControl() {
    ViewHost* host = Registry::Instance().CurrentTree();
    return host != nullptr ? host->Tree() : nullptr;
}

// The host must not be null. A null answer means the view has no image list yet (or the host no
// control): DeleteIconVB and GetIconCountVB fail on it, InitImageListVB requires it, and AddIconVB
// takes it as the cue to make one.
ImageList* ImagesOf(ViewHost* host) {
    if (host->List() != nullptr) return host->List()->Images();
    if (host->Tree() != nullptr) return host->Tree()->Images();
    return nullptr;
}

// Ownership passes to the control the host holds. The pointer is moved from at the first
// hand-over, so this relies on a host holding a list or a tree, not both.
void SetImagesOf(ViewHost* host, std::unique_ptr<ImageList> images) {
    if (host->List() != nullptr) host->List()->SetImages(std::move(images));
    if (host->Tree() != nullptr) host->Tree()->SetImages(std::move(images));
}

// Building a std::string from a null pointer is undefined, so text arguments that may be null pass
// through here and null becomes the empty text.
std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string{}; }

// The user's home folder: where a folder tree starts.
std::filesystem::path HomeFolder() {
    // An empty HOME counts as unset; taken as it is, it would make an empty path the root of the
    // folder tree.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // The password entry lives in storage the C library reuses, so its folder is turned into a
    // path of our own before returning.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "/";
}

// Shared by CreateExtendedTreeVB and CreateDirTreeVB. Any answer of Create other than 1 goes back
// unchanged and ends the work; on 1 the background is set and the new tree is left current, which
// CreateDirTreeVB builds on.
int32_t CreateTree(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, int32_t treeStyle, int32_t hostStyle, const char* picture, int32_t red,
                   int32_t green, int32_t blue) {
    Registry& r = Registry::Instance();
    const int32_t made = r.Create(ViewHost::Kind::Tree, name, parent, RectOf(left, top, right, bottom),
                                  treeStyle | kTreeStyleAdded, hostStyle);
    if (made != 1) return made;
    // Reaches the new view through the registry's current tree, so it relies on Create making the
    // view current before it answers 1.
    TreeControl* tree = r.CurrentTree()->Tree();
    // Without a picture the colour arguments go unused.
    if (picture != nullptr && *picture != '\0' && tree->SetBackgroundPicture(picture))
        tree->SetBackgroundColor(MakeColorValue(red, green, blue));
    return 1;
}

}  // namespace

// ---- registry and shared exports

int32_t CreateExtendedListVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t listStyle, int32_t hostStyle, int32_t /*hostExStyle*/,
                             const char* backgroundPicture) {
    Registry& r = Registry::Instance();
    const int32_t made =
        r.Create(ViewHost::Kind::List, name, parent, RectOf(left, top, right, bottom), listStyle, hostStyle);
    // Create's own code goes back to the caller, and without a 1 the current list must not be
    // touched: it need not be the one asked for.
    if (made != 1) return made;
    // A picture that does not load leaves the list without one; it is still made.
    if (backgroundPicture != nullptr && *backgroundPicture != '\0')
        r.CurrentList()->List()->SetBackgroundPicture(backgroundPicture);
    return 1;
}

int32_t CreateExtendedTreeVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t treeStyle, int32_t hostStyle, int32_t /*hostExStyle*/,
                             const char* backgroundPicture, int32_t red, int32_t green, int32_t blue) {
    return CreateTree(name, parent, left, top, right, bottom, treeStyle, hostStyle, backgroundPicture, red, green,
                      blue);
}

int32_t CreateDirTreeVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, int32_t treeStyle, int32_t hostStyle, int32_t /*hostExStyle*/,
                        const char* backgroundPicture, int32_t red, int32_t green, int32_t blue, const char* fontName,
                        int32_t fontWidth, int32_t fontHeight, int32_t italic, int32_t bold) {
    const int32_t made =
        CreateTree(name, parent, left, top, right, bottom, treeStyle, hostStyle, backgroundPicture, red, green, blue);
    if (made != 1) return made;
    // Runs only once the tree exists, as it fills the current tree. The home folder becomes the
    // root and its direct subfolders are read now; deeper levels wait until they are opened. Each
    // folder item gets this font.
    Registry::Instance().CurrentTree()->Tree()->MakeFolderTree(
        MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold), HomeFolder());
    return 1;
}

int32_t SwitchToListVB(const char* name) { return Registry::Instance().Switch(ViewHost::Kind::List, name) ? 1 : 0; }
int32_t SwitchToTreeVB(const char* name) { return Registry::Instance().Switch(ViewHost::Kind::Tree, name) ? 1 : 0; }

int32_t UnloadAllVB() {
    Registry::Instance().UnloadAll();
    return 1;
}

int32_t ShowWindowVB(const char* name, int32_t state) {
    ViewHost* host = Registry::Instance().FindShared(name);
    // Unlike flags such as bold, where any nonzero value counts, the state must be exactly 0
    // (hide) or 1 (show); a 2 gives 0 and leaves the view as it was.
    if (host == nullptr || (state != 0 && state != 1)) return 0;
    host->Show(state == 1);
    return 1;
}

int32_t SetFocusVB(const char* name) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || host->ViewWindow() == kv::window::kNoWindow) return 0;
    host->FocusView();
    return 1;
}

int32_t InitImageListVB(const char* name, int32_t iconWidth, int32_t iconHeight, int32_t /*flags*/,
                        int32_t /*initialCount*/, int32_t /*growth*/, int32_t /*listType*/) {
    ViewHost* host = Registry::Instance().FindShared(name);
    // A view gets its image list once: a second call answers 0 and keeps the first. AddIconVB
    // makes a default one when none is there, so a caller who wants another size must call this
    // before adding icons.
    if (host == nullptr || host->ViewWindow() == kv::window::kNoWindow || ImagesOf(host) != nullptr) return 0;
    SetImagesOf(host, std::make_unique<ImageList>(iconWidth, iconHeight));
    return 1;
}

int32_t AddIconVB(const char* name, const char* iconFile, int32_t* index) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || host->ViewWindow() == kv::window::kNoWindow) return 0;
    // Loaded before any image list is made, so a file that fails leaves the view without one and
    // InitImageListVB can still choose the size.
    const auto icon = kv::treelist::LoadViewPicture(TextOf(iconFile));
    if (!icon) return 0;
    if (ImagesOf(host) == nullptr) SetImagesOf(host, std::make_unique<ImageList>(kDefaultIconSide, kDefaultIconSide));
    const int32_t at = ImagesOf(host)->Add(icon->View());
    if (index != nullptr) *index = at;
    return 1;
}

int32_t DeleteIconVB(const char* name, int32_t index) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || ImagesOf(host) == nullptr) return 0;
    const bool removed = ImagesOf(host)->Remove(index);
    if (host->List() != nullptr) host->List()->Invalidate();
    if (host->Tree() != nullptr) host->Tree()->Invalidate();
    return removed ? 1 : 0;
}

int32_t GetIconCountVB(const char* name, int32_t* count) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || ImagesOf(host) == nullptr) return 0;
    if (count != nullptr) *count = ImagesOf(host)->Count();
    return 1;
}

int32_t ScrollVB(const char* name, int32_t bar, int32_t position) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr) return 0;
    if (host->List() != nullptr) host->List()->SetScrollBoxPosition(bar, position);
    if (host->Tree() != nullptr) host->Tree()->SetScrollBoxPosition(bar, position);
    // The position has already gone to the control; the window check here decides only the answer,
    // where ScrollLineVB checks first and does nothing without a window.
    return host->ViewWindow() != kv::window::kNoWindow ? 1 : 0;
}

int32_t ScrollLineVB(const char* name, int32_t axis, int32_t up) {
    ViewHost* host = Registry::Instance().FindShared(name);
    // Axis 1 reaches ScrollLine as true and axis 0 as false; any other number is refused here,
    // because the comparison below would otherwise treat a 2 like a 0.
    if (host == nullptr || (axis != 0 && axis != 1) || host->ViewWindow() == kv::window::kNoWindow) return 0;
    if (host->List() != nullptr) host->List()->ScrollLine(axis == 1, up != 0);
    if (host->Tree() != nullptr) host->Tree()->ScrollLine(axis == 1, up != 0);
    return 1;
}

int32_t ScrollToTopVB(const char* name, int32_t go) {
    ViewHost* host = Registry::Instance().FindShared(name);
    // go works as a confirmation: with anything but 1, other nonzero values included, nothing
    // moves and the answer is 0.
    if (host == nullptr || go != 1 || host->ViewWindow() == kv::window::kNoWindow) return 0;
    if (host->List() != nullptr) host->List()->ScrollToTop();
    if (host->Tree() != nullptr) host->Tree()->ScrollToTop();
    return 1;
}

int32_t ScrollToBottomVB(const char* name, int32_t go) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || go != 1 || host->ViewWindow() == kv::window::kNoWindow) return 0;
    if (host->List() != nullptr) host->List()->ScrollToBottom();
    if (host->Tree() != nullptr) host->Tree()->ScrollToBottom();
    return 1;
}

int32_t GetScrollRangeVB(const char* name, int32_t bar, int32_t* minimum, int32_t* maximum) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr || host->ViewWindow() == kv::window::kNoWindow) return 0;
    // A list answers its vertical range whatever bar is asked.
    const auto range = host->List() != nullptr ? host->List()->VerticalRange() : host->Tree()->Range(bar);
    if (minimum != nullptr) *minimum = range.first;
    if (maximum != nullptr) *maximum = range.second;
    return 1;
}

int32_t GetItemCountVB(const char* name) {
    ViewHost* host = Registry::Instance().FindShared(name);
    if (host == nullptr) return 0;
    if (host->List() != nullptr) return host->List()->RowCount();
    if (host->Tree() != nullptr) return host->Tree()->Count();
    return 0;
}

// ---- lists by name

int32_t ScrollListVB(const char* name, int32_t dx, int32_t dy) {
    ViewHost* host = Registry::Instance().FindList(name, true);
    if (host == nullptr || host->List() == nullptr) return 0;
    return host->List()->Scroll(dx, dy) ? 1 : 0;
}

int32_t GetItemsPerPageVB(const char* name) {
    ViewHost* host = Registry::Instance().FindList(name, true);
    if (host == nullptr || host->List() == nullptr) return 0;
    return host->List()->ItemsPerPage();
}

int32_t SetItemHeightVB(const char* name, int32_t height) {
    ViewHost* host = Registry::Instance().FindList(name, true);
    if (host != nullptr && host->List() != nullptr) host->List()->SetRowHeight(height);
    // The answer is 0 whether or not the height was set, so callers learn nothing from it.
    return 0;
}

int32_t GetSelectedListItemVB(const char* name) {
    ViewHost* host = Registry::Instance().FindList(name, false);
    if (host == nullptr || host->List() == nullptr) return -1;
    const int32_t mark = host->List()->SelectionMark();
    // Rows count from 0, so 0 cannot stand for no row; any negative mark is turned into -1 to give
    // callers one value to test for.
    return mark >= 0 ? mark : -1;
}

int32_t LastClickedListItemVB(const char* name) {
    ViewHost* host = Registry::Instance().FindList(name, false);
    if (host == nullptr || host->List() == nullptr) return -1;
    return host->List()->LastClicked();
}

// ---- the current list

int32_t InsertColumnVB(int32_t column, const char* title, int32_t width, int32_t /*subitem*/, const char* fontName,
                       int32_t fontWidth, int32_t fontHeight, int32_t italic, int32_t bold, int32_t textRed,
                       int32_t textGreen, int32_t textBlue, const char* headerPicture, int32_t pictureWidth,
                       int32_t pictureHeight, int32_t standardHeader, int32_t headerRed, int32_t headerGreen,
                       int32_t headerBlue) {
    ListControl* list = CurrentListControl();
    if (list == nullptr) return 0;
    // A width of -1 is left to the list: the column starts closed.
    if (list->InsertColumn(column, TextOf(title), width == -1 ? 0 : width) < 0) return 0;
    // With the standard header the work ends here, and the font, colour and picture arguments are
    // not used.
    if (standardHeader != 0) return 1;
    kv::treelist::HeaderControl* header = list->TakeOverHeader();
    if (header == nullptr) return 1;
    kv::treelist::HeaderItemData record;
    if (headerPicture != nullptr && *headerPicture != '\0') {
        record.picture = kv::treelist::LoadViewPicture(headerPicture);
        if (record.picture) {
            // Sizes are kept only for a picture that loaded; otherwise the record has no picture
            // and HeaderControl::Paint turns to the background colour.
            record.pictureHeight = pictureHeight;
            record.pictureWidth = pictureWidth;
        }
    }
    record.font = MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold);
    record.textColor = MakeColorValue(textRed, textGreen, textBlue);
    record.background = MakeColorValue(headerRed, headerGreen, headerBlue);
    // Store files the record under this number and Paint looks records up by the column's
    // position, so the number must be the position itself: a record for column 2 dresses the third
    // header item.
    record.column = column;
    header->Store(std::move(record));
    list->Invalidate();
    return 1;
}

int32_t DeleteColumnVB(int32_t column) {
    ListControl* list = CurrentListControl();
    if (list == nullptr || !list->DeleteColumn(column)) return 0;
    kv::treelist::HeaderControl* header = list->OwnHeader();
    // The column is already gone at this point. The 1 needs a removed header record as well, so
    // deleting a column from a list without a header of its own gives 0.
    return header != nullptr && header->Remove(column) ? 1 : 0;
}

int32_t InsertListItemVB(int32_t index, const char* text, int32_t icon, const char* fontName, int32_t fontWidth,
                         int32_t fontHeight, int32_t italic, int32_t bold, int32_t red, int32_t green, int32_t blue) {
    ViewHost* host = Registry::Instance().CurrentList();
    if (host == nullptr) return 0;
    // Two different failures: 0 without a current list host, -1 for a host without a list control.
    // Otherwise InsertRow's answer goes back as it is.
    if (host->List() == nullptr) return -1;
    kv::treelist::ListItemData record;
    record.color = MakeColorValue(red, green, blue);
    record.font = MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold);
    return host->List()->InsertRow(index, TextOf(text), icon, record);
}

int32_t DeleteListItemVB(int32_t index) {
    ListControl* list = CurrentListControl();
    return list != nullptr && list->DeleteRow(index) ? 1 : 0;
}

int32_t SelectListItemVB(int32_t index) {
    ViewHost* host = Registry::Instance().CurrentList();
    if (host == nullptr || host->List() == nullptr) return 0;
    // Without a focused window the thread was not in charge of the keyboard:
    // the list takes the focus but the mark stays.
    if (host->FocusView() == kv::window::kNoWindow) return 0;
    // Checked after the focus has moved, so an index out of range still brings the keyboard to the
    // list but leaves the mark where it was.
    if (index < 0 || index >= host->List()->RowCount()) return 0;
    host->List()->SetSelectionMark(index);
    host->List()->Invalidate();
    return 1;
}

int32_t EnsureVisibleListVB(int32_t index) {
    ListControl* list = CurrentListControl();
    return list != nullptr && list->EnsureVisible(index) ? 1 : 0;
}

int32_t SetListItemTextVB(int32_t index, int32_t subitem, const char* text) {
    ListControl* list = CurrentListControl();
    return list != nullptr && list->SetCellText(index, subitem, TextOf(text)) ? 1 : 0;
}

int32_t GetListItemTextVB(int32_t index, int32_t subitem, std::string& text) {
    ListControl* list = CurrentListControl();
    if (list == nullptr) return 0;
    std::string cell = list->CellText(index, subitem);
    // An empty cell counts as no text: the answer is 0 and the caller's string keeps what it held.
    if (cell.empty()) return 0;
    text = std::move(cell);
    return 1;
}

int32_t SetListItemFontVB(int32_t index, const char* fontName, int32_t fontWidth, int32_t fontHeight, int32_t italic,
                          int32_t bold) {
    ListControl* list = CurrentListControl();
    // A missing list becomes a null record, so the one check below covers both that and an index
    // without a record.
    kv::treelist::ListItemData* record = list != nullptr ? list->Record(index) : nullptr;
    if (record == nullptr) return 0;
    record->font = MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold);
    list->Invalidate();
    return 1;
}

int32_t SetListItemColorVB(int32_t index, int32_t red, int32_t green, int32_t blue) {
    ListControl* list = CurrentListControl();
    kv::treelist::ListItemData* record = list != nullptr ? list->Record(index) : nullptr;
    if (record == nullptr) return 0;
    // Each channel keeps its low byte: a red of 300 is stored as 44 and -1 as 255.
    record->color = MakeColorValue(red, green, blue);
    list->Invalidate();
    return 1;
}

// ---- the current tree

int32_t InsertTreeItemVB(const char* text, int32_t image, int32_t selectedImage, int32_t parent, const char* fontName,
                         int32_t fontWidth, int32_t fontHeight, int32_t italic, int32_t bold, int32_t red,
                         int32_t green, int32_t blue) {
    TreeControl* tree = CurrentTreeControl();
    if (tree == nullptr) return 0;
    // A parent of 0 puts the item at the top level, as the folder tree does for its root. An
    // answer of 0 means nothing was inserted, so 0 cannot name an item.
    const int32_t item = tree->Insert(parent, TextOf(text), image, selectedImage);
    if (item == 0) return 0;
    tree->SetItemFont(item, MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold));
    tree->SetItemColor(item, MakeColorValue(red, green, blue));
    return item;
}

int32_t DeleteTreeItemVB(int32_t item) {
    TreeControl* tree = CurrentTreeControl();
    return tree != nullptr && tree->Delete(item) ? 1 : 0;
}

int32_t SelectTreeItemVB(int32_t item) {
    ViewHost* host = Registry::Instance().CurrentTree();
    if (host == nullptr || host->Tree() == nullptr) return 0;
    // The focus comes first, as in SelectListItemVB: when FocusView answers kNoWindow the item is
    // not selected, though the tree was asked to take the focus.
    if (host->FocusView() == kv::window::kNoWindow) return 0;
    return host->Tree()->Select(item) ? 1 : 0;
}

int32_t EnsureVisibleTreeVB(int32_t item) {
    TreeControl* tree = CurrentTreeControl();
    return tree != nullptr && tree->EnsureVisible(item) ? 1 : 0;
}

int32_t SetTreeItemTextVB(int32_t item, const char* text) {
    TreeControl* tree = CurrentTreeControl();
    return tree != nullptr && tree->SetText(item, TextOf(text)) ? 1 : 0;
}

int32_t GetTreeItemTextVB(int32_t item, std::string& text) {
    TreeControl* tree = CurrentTreeControl();
    if (tree == nullptr) return 0;
    std::string label = tree->Text(item);
    if (label.empty()) return 0;
    text = std::move(label);
    return 1;
}

int32_t SetTreeItemFontVB(int32_t item, const char* fontName, int32_t fontWidth, int32_t fontHeight, int32_t italic,
                          int32_t bold) {
    TreeControl* tree = CurrentTreeControl();
    // Has is asked first because no answer of SetItemFont is used: without the check an unknown
    // item would still report 1.
    if (tree == nullptr || !tree->Has(item)) return 0;
    tree->SetItemFont(item, MakeFontDescription(fontName, fontWidth, fontHeight, italic, bold));
    return 1;
}

int32_t SetTreeItemColorVB(int32_t item, int32_t red, int32_t green, int32_t blue) {
    TreeControl* tree = CurrentTreeControl();
    if (tree == nullptr || !tree->Has(item)) return 0;
    tree->SetItemColor(item, MakeColorValue(red, green, blue));
    return 1;
}

int32_t GetSelectedTreeItemVB(const char* name) {
    ViewHost* host = Registry::Instance().FindTree(name, false);
    // 0 stands for no item, matching InsertTreeItemVB, and is also the answer for an unknown name.
    return host != nullptr && host->Tree() != nullptr ? host->Tree()->Selected() : 0;
}

int32_t LastClickedTreeItemVB(const char* name) {
    ViewHost* host = Registry::Instance().FindTree(name, false);
    return host != nullptr && host->Tree() != nullptr ? host->Tree()->LastClicked() : 0;
}
