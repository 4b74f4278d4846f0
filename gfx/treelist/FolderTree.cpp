// The folder mode of the tree: folders below a root folder, filled when
// opened; new folders under the selection, and renaming and deleting only
// for the folders this tree made or renamed itself.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "gfx/treelist/TreeControl.h"

namespace kv::treelist {

namespace fs = std::filesystem;

namespace {
constexpr const char* kNewFolder = "Neuer Ordner";
// Numbered names tried after the plain one; a folder holding this many is
// not going to free one up.
constexpr int32_t kMaxNewFolderNumber = 10000;

// A name the user may give a folder: one path part, not "." or "..", without
// separators of either desktop or control characters (the name is joined to
// a path, so anything else could move the folder elsewhere).
bool AcceptableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || b < 0x20 || b == 0x7F;
    });
}

std::string WithSlash(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string TreeControl::RefusedNameText() {
    return "Ein Verzeichnis mit diesem Namen existiert bereits, oder der Name enth\xC3\xA4lt ung\xC3\xBCltige Zeichen!";
}
std::string TreeControl::DeleteQuestionText(const std::string& path) {
    return "Sind Sie sicher, dass Sie den Ordner \"" + path + "\" l\xC3\xB6schen wollen?";
}
std::string TreeControl::NotDeletedText(const std::string& path) {
    return "Der Ordner \"" + path + "\" konnte nicht gel\xC3\xB6scht werden!";
}
std::string TreeControl::NoFolderHereText() { return "An dieser Stelle kann kein neues Verzeichnis erstellt werden!"; }
std::string TreeControl::InvalidNameText(const std::string& parentPath) {
    return "Der Verzeichnisname \"" + parentPath + kNewFolder + "\" enth\xC3\xA4lt ung\xC3\xBCltige Zeichen!";
}

void TreeControl::MakeFolderTree(const FontDescription& font, const fs::path& root) {
    folderFont_ = font;
    folderMode_ = true;
    // Paths of items are compared as text: the root is kept without a
    // trailing separator so every child path is spelt one way.
    std::string r = root.string();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    root_ = r;
    FillRoot();
}

fs::path TreeControl::FullPath(int32_t item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? fs::path{} : it->second.path;
}

bool TreeControl::Listed(const std::string& path) const {
    return std::find(folderPaths_.begin(), folderPaths_.end(), path) != folderPaths_.end();
}

void TreeControl::Unlist(const std::string& path) {
    folderPaths_.erase(std::remove(folderPaths_.begin(), folderPaths_.end(), path), folderPaths_.end());
}

void TreeControl::FillRoot() {
    std::string name = root_.filename().string();
    if (name.empty()) name = root_.string();
    const int32_t root = Insert(0, name, 0, 1, true);
    if (root == 0) return;
    items_.at(root).path = root_;
    SetItemFont(root, folderFont_);
    FillChildren(root);
    if (!items_.at(root).children.empty()) items_.at(root).expanded = true;
    Invalidate();
}

bool TreeControl::FillChildren(int32_t item) {
    std::error_code ec;
    fs::directory_iterator dir(items_.at(item).path, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (; dir != fs::directory_iterator(); dir.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        // Hidden folders too; links to folders count as the folders they show.
        if (!dir->is_directory(typeError)) continue;
        // Whether a folder holds folders is learnt when it is opened: asking
        // every folder now would read the whole level's children.
        const int32_t child = Insert(item, dir->path().filename().string(), 0, 1, true);
        if (child == 0) break;
        items_.at(child).path = dir->path();
        SetItemFont(child, folderFont_);
    }
    SortChildren(item);
    return true;
}

bool TreeControl::FolderEditAllowed(int32_t item) const { return Listed(FullPath(item).string()); }

bool TreeControl::RenameFolder(int32_t item, const std::string& name) {
    const fs::path from = FullPath(item);
    const fs::path to = from.parent_path() / name;
    // Never over an existing folder (the rename of this platform would
    // replace an empty one).
    if (!AcceptableName(name) || ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (caller_ != nullptr) caller_->Ask(RefusedNameText(), kKuvoAskWarning);
        return false;
    }
    const int32_t parent = ParentOf(item);
    Unlist(from.string());
    Delete(item);
    const int32_t renamed = Insert(parent, name, 0, 1, false);
    if (renamed != 0) items_.at(renamed).path = to;
    folderPaths_.push_back(to.string());
    SortChildren(parent);
    if (renamed != 0) Select(renamed);
    return true;
}

void TreeControl::DeleteFolder(int32_t item) {
    const int32_t parent = ParentOf(item);
    const std::string path = (parent != 0 ? WithSlash(FullPath(parent)) : std::string{}) + Text(item);
    if (!Listed(path)) return;
    if (caller_ == nullptr || caller_->Ask(DeleteQuestionText(path), kKuvoAskQuestion) != 1) return;
    // Only an empty folder goes; one that still holds anything stays.
    if (::rmdir(path.c_str()) == 0) {
        Delete(item);
        Unlist(path);
    } else {
        caller_->Ask(NotDeletedText(path), kKuvoAskInformation);
    }
}

void TreeControl::Rebuild() {
    DeleteAll();
    FillRoot();
}

int32_t TreeControl::AddNewFolder() {
    if (!folderMode_ || selected_ == 0 || !OnScreen(selected_)) return 0;
    const int32_t under = selected_;
    Expand(under);
    if (!Has(under)) return 0;
    if (items_.at(under).children.empty()) items_.at(under).hasChildren = true;
    const std::string parentPath = WithSlash(FullPath(under));
    std::string name = kNewFolder;
    int err = 0;
    for (int32_t n = 2;; ++n) {
        if (::mkdir((parentPath + name).c_str(), 0777) == 0) {
            err = 0;
            break;
        }
        err = errno;
        if (err != EEXIST || n > kMaxNewFolderNumber) break;
        name = std::string(kNewFolder) + " " + std::to_string(n);
    }
    if (err != 0) {
        if (caller_ != nullptr) {
            if (err == ENOENT || err == ENOTDIR) caller_->Ask(NoFolderHereText(), kKuvoAskWarning);
            if (err == EINVAL || err == ENAMETOOLONG) caller_->Ask(InvalidNameText(parentPath), kKuvoAskWarning);
        }
        Invalidate();
        return 0;
    }
    const std::string path = parentPath + name;
    const int32_t item = Insert(under, name, 0, 1, false);
    if (item == 0) return 0;
    items_.at(item).path = path;
    items_.at(under).expanded = true;
    folderPaths_.push_back(path);
    SortChildren(under);
    EnsureVisible(item);
    Select(item);
    BeginLabelEdit(item);
    return 1;
}

}  // namespace kv::treelist
