/*
 * Holds the state and the decisions of an open or save dialog, without drawing anything. The
 * constructor works out the starting folder and name, and Start then lists the folder and tells
 * the listener. Load fills all_, ApplyType filters it into items_, and selection_ holds indices
 * into items_. Clicks write the name field, and PressOk reads that field to enter a folder, refuse
 * with message_, ask about replacing or finish with answer_. After Finish the clicks, PressOk and
 * Cancel have no further effect.
 */
#include "activex/filedialog/Chooser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/FileKind.h"

namespace kv::filedialog {

namespace {

bool Exists(const std::string& path) {
    // stat follows links, so a link whose target is missing counts as not existing.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Lexically tidied absolute form ("a/../b" -> "b", no trailing "/").
std::string Normalise(const std::string& path) {
    // Works on the text alone: ".." removes the part before it even where that part is a link on
    // the disk.
    std::string out = std::filesystem::path(path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? std::string("/") : out;
}

std::string CurrentFolder() {
    std::error_code ec;
    // The error code form does not throw when the current folder has been removed; "/" is used
    // then.
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string("/") : p.string();
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Anything that exists and is not a folder passes, devices and pipes included.
bool IsFile(const std::string& path) { return Exists(path) && !IsDirectory(path); }

// ".ext" of a pattern that names one extension ("*.mix"); empty for the
// others ("*.*", "take?.wav").
std::string PatternExtension(const std::string& pattern) {
    // The shortest pattern accepted is "*." with one character after it. "*.mix" gives ".mix",
    // while "*.*" gives ".*" and is turned down by the search below.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
    const std::string ext = pattern.substr(1);
    if (ext.find_first_of("*?[/", 1) != std::string::npos) return {};
    return ext;
}

}  // namespace

// The filter is read from settings_, not from the parameter that was moved away, so settings_ has
// to be initialised before types_. The listener may be null.
Chooser::Chooser(ChooserSettings settings, ChooserListener* listener)
    : settings_(std::move(settings)), listener_(listener), types_(ParseFilter(settings_.filter)) {
    // A default naming a file in a folder starts there with the file's name;
    // a default naming a folder starts in it.
    const std::string& def = settings_.defPathAndFile;
    std::string start;
    if (!def.empty() && IsDirectory(def)) {
        start = def;
    } else if (const auto slash = def.rfind('/'); slash != std::string::npos) {
        // For "/set.mix" the slash is at 0 and the part before it is empty, so the root is named
        // outright. If the folder part does not exist, the name is still kept and the start falls
        // through to the initial folder.
        const std::string dir = slash == 0 ? std::string("/") : def.substr(0, slash);
        if (IsDirectory(dir)) start = dir;
        nameText_ = def.substr(slash + 1);
    } else {
        nameText_ = def;
    }
    if (start.empty()) start = settings_.initialFolder.empty() ? CurrentFolder() : settings_.initialFolder;
    // A relative start is taken from the process's current folder, so folder_ is absolute from
    // here on.
    if (start.front() != '/') start = JoinPath(CurrentFolder(), start);
    folder_ = Normalise(start);
}

void Chooser::Start() {
    Load(folder_);
    if (listener_ != nullptr) {
        listener_->OnFolderChanged(folder_);
        listener_->OnFileNameChanged(nameText_.empty() ? folder_ : JoinPath(folder_, nameText_));
    }
}

bool Chooser::Load(const std::string& folder) {
    FolderListing listing = ListFolder(folder);
    // A listing that broke off with an error but has entries is still shown. With none, the
    // function returns before folder_, all_ and items_ are touched.
    if (listing.error != 0 && listing.entries.empty()) {
        listError_ = listing.error;
        message_ = "Cannot open " + folder + ": " + std::strerror(listing.error);
        return false;
    }
    listError_ = 0;
    message_.clear();
    folder_ = folder;
    all_ = std::move(listing.entries);
    ApplyType();
    return true;
}

void Chooser::SetTypeIndex(int oneBased) {
    // The index counts from 1: with three types, 0 becomes 1 and 9 becomes 3. types_ must not be
    // empty, since clamp needs an upper bound of at least 1.
    typeIndex_ = std::clamp(oneBased, 1, static_cast<int>(types_.size()));
    ApplyType();
    if (listener_ != nullptr) listener_->OnTypeChanged(typeIndex_);
}

void Chooser::ApplyType() {
    const FileType& type = types_[static_cast<std::size_t>(typeIndex_ - 1)];
    items_.clear();
    for (const auto& e : all_)
        if (e.isDir || MatchesType(type, e.name)) items_.push_back(e);
    // The old indices would point at other entries in the new items_, so every refill drops the
    // selection.
    selection_.clear();
}

void Chooser::Refresh() { Load(folder_); }

bool Chooser::EnterFolder(const std::string& folder) {
    // A name without a leading slash is taken from the folder now shown.
    const std::string target = Normalise(folder.empty() || folder.front() != '/' ? JoinPath(folder_, folder) : folder);
    const std::string before = folder_;
    if (!Load(target)) {
        // The view stays on the folder it showed.
        const std::string why = message_;
        // Reading the old folder again clears message_ when it succeeds, so the reason for the
        // refusal is saved before and put back after.
        Load(before);
        message_ = why;
        return false;
    }
    if (listener_ != nullptr) listener_->OnFolderChanged(folder_);
    return true;
}

// At "/" this answers false without a message or a notification.
bool Chooser::GoUp() { return folder_ != "/" && EnterFolder(ParentFolder(folder_)); }

bool Chooser::IsSelected(std::size_t item) const {
    return std::find(selection_.begin(), selection_.end(), item) != selection_.end();
}

void Chooser::Click(std::size_t item, bool toggle) {
    if (item >= items_.size() || closed_) return;
    // Without multiple selection a toggling click acts as a plain one. New items go to the end, so
    // the names in the field follow the order of the clicks.
    if (toggle && settings_.multiSelection) {
        auto at = std::find(selection_.begin(), selection_.end(), item);
        if (at != selection_.end())
            selection_.erase(at);
        else
            selection_.push_back(item);
    } else {
        selection_ = {item};
    }
    NotifyName();
}

void Chooser::SetSelection(std::vector<std::size_t> items) {
    if (closed_) return;
    // Indices beyond the list are dropped first, so in single mode the first valid one is kept.
    std::erase_if(items, [this](std::size_t i) { return i >= items_.size(); });
    if (!settings_.multiSelection && items.size() > 1) items.resize(1);
    // The same items in the same order raise no second notification.
    if (items == selection_) return;
    selection_ = std::move(items);
    NotifyName();
}

void Chooser::NotifyName() {
    std::vector<std::string> files;
    for (auto i : selection_)
        if (!items_[i].isDir) files.push_back(items_[i].name);
    // With only folders selected, or nothing, the name field keeps its text.
    if (files.empty()) return;
    // A file picked answers what a refused name said: the message goes.
    if (!askingReplace_) message_.clear();
    // The names are kept next to the text made from them, so a name that itself contains a double
    // quote survives; NamesInField uses them as long as the text is unchanged.
    namesOfSelection_ = files;
    if (files.size() == 1) {
        nameText_ = textOfSelection_ = files.front();
        // One file is reported with its full path, several as quoted names without the folder.
        if (listener_ != nullptr) listener_->OnFileNameChanged(JoinPath(folder_, nameText_));
        return;
    }
    nameText_.clear();
    for (const auto& f : files) {
        if (!nameText_.empty()) nameText_ += ' ';
        nameText_ += '"' + f + '"';
    }
    textOfSelection_ = nameText_;
    if (listener_ != nullptr) listener_->OnFileNameChanged(nameText_);
}

Chooser::OkResult Chooser::Activate(std::size_t item) {
    if (item >= items_.size() || closed_) return OkResult::Refused;
    if (items_[item].isDir)
        return EnterFolder(JoinPath(folder_, items_[item].name)) ? OkResult::EnteredFolder : OkResult::Refused;
    // The click puts the file's name in the field, which is where PressOk looks for it.
    Click(item);
    return PressOk();
}

void Chooser::SelectAllFiles() {
    selection_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].isDir) continue;
        selection_.push_back(i);
        // In single mode just the first file is taken.
        if (!settings_.multiSelection) break;
    }
    NotifyName();
}

void Chooser::SetNameText(std::string text) { nameText_ = std::move(text); }

std::vector<std::string> Chooser::NamesInField() const {
    // An edited field no longer equals textOfSelection_, and its text is then parsed instead.
    if (!namesOfSelection_.empty() && nameText_ == textOfSelection_) return namesOfSelection_;
    std::vector<std::string> names;
    if (nameText_.find('"') != std::string::npos) {
        std::size_t at = 0;
        while ((at = nameText_.find('"', at)) != std::string::npos) {
            // For "a.mix" "b.mix" the first pair is at 0 and 6 and gives a.mix, then the search
            // goes on from 7. Text outside the quotes is ignored, and so are an empty pair and a
            // quote left open.
            const auto end = nameText_.find('"', at + 1);
            if (end == std::string::npos) break;
            if (end > at + 1) names.push_back(nameText_.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        return names;
    }
    // Without quotes the whole field is one name: spaces at the ends go, those inside stay.
    std::string_view t(nameText_);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (!t.empty()) names.emplace_back(t);
    return names;
}

Chooser::OkResult Chooser::PressOk() {
    if (closed_) return OkResult::Refused;
    // While the question about replacing is open, pressing OK repeats it; AnswerReplace or Cancel
    // ends it.
    if (askingReplace_) return OkResult::AskReplace;
    std::vector<std::string> names = NamesInField();
    if (names.empty()) {
        // An empty field with one folder selected opens that folder.
        if (selection_.size() == 1 && items_[selection_.front()].isDir) return Activate(selection_.front());
        // A typed text with a quote that is never closed names nothing.
        if (nameText_.find('"') != std::string::npos)
            message_ = "Names in the field go in pairs of double quotes; choose a name with a quote in the list.";
        return OkResult::Refused;
    }
    if (names.size() > 1 && !settings_.multiSelection) {
        message_ = "Only one file can be chosen here.";
        return OkResult::Refused;
    }
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(n.front() == '/' ? n : JoinPath(folder_, n));
    // One name that is a folder is a way to navigate, not an answer, and the field is cleared for
    // the next name.
    if (paths.size() == 1 && IsDirectory(paths.front())) {
        if (!EnterFolder(paths.front())) return OkResult::Refused;
        nameText_.clear();
        return OkResult::EnteredFolder;
    }
    if (settings_.open) {
        // Every name must lead to a file; the first that does not refuses them all, and answer_ is
        // left alone. "kick" becomes "kick.wav" if that file exists and the type lists "*.wav".
        for (auto& p : paths) {
            if (IsFile(p)) continue;
            if (std::string found = WithTypeExtension(p); !found.empty()) {
                p = std::move(found);
                continue;
            }
            message_ = BaseName(p) + ": file not found.";
            return OkResult::Refused;
        }
        answer_ = std::move(paths);
        Finish(true);
        return OkResult::Done;
    }
    std::string& path = paths.front();
    paths.resize(1);
    // "set" with the default extension "mix" becomes "set.mix", while "set.v2" stays. Only the
    // last part is searched, so a dot in a folder's name does not count.
    if (!settings_.defExtension.empty() && BaseName(path).find('.') == std::string::npos) {
        if (settings_.defExtension.front() != '.') path += '.';
        path += settings_.defExtension;
    }
    if (!IsDirectory(ParentFolder(path))) {
        message_ = ParentFolder(path) + ": folder not found.";
        return OkResult::Refused;
    }
    if (Exists(path)) {
        // path refers into paths, so after this move the message has to take the name from
        // pendingReplace_.
        pendingReplace_ = std::move(paths);
        askingReplace_ = true;
        message_ = BaseName(pendingReplace_.front()) + " already exists. Replace it?";
        return OkResult::AskReplace;
    }
    answer_ = std::move(paths);
    Finish(true);
    return OkResult::Done;
}

std::string Chooser::WithTypeExtension(const std::string& path) const {
    // A name typed without an extension, as the save side takes it: the
    // default extension, else each extension the chosen type lists.
    if (BaseName(path).find('.') != std::string::npos) return {};
    std::vector<std::string> extensions;
    if (!settings_.defExtension.empty())
        extensions.push_back(settings_.defExtension.front() == '.' ? settings_.defExtension
                                                                   : "." + settings_.defExtension);
    if (typeIndex_ >= 1 && typeIndex_ <= static_cast<int>(types_.size()))
        for (const auto& pattern : types_[static_cast<std::size_t>(typeIndex_ - 1)].patterns)
            if (std::string ext = PatternExtension(pattern); !ext.empty()) extensions.push_back(std::move(ext));
    // The order decides when several files exist: the default extension is tried first, then the
    // type's patterns as listed.
    for (const auto& ext : extensions)
        if (IsFile(path + ext)) return path + ext;
    return {};
}

void Chooser::AnswerReplace(bool replace) {
    if (!askingReplace_) return;
    askingReplace_ = false;
    message_.clear();
    // After a no the dialog stays open with the name still in the field.
    if (!replace) return;
    answer_ = std::move(pendingReplace_);
    Finish(true);
}

void Chooser::Cancel() {
    if (closed_) return;
    askingReplace_ = false;
    // The name buffer is handed back unchanged, as the caller gave it.
    answer_.clear();
    if (!settings_.defPathAndFile.empty()) answer_.push_back(settings_.defPathAndFile);
    Finish(false);
}

std::string Chooser::SelectedFileName() const {
    // Until the dialog closes this is the default the caller gave. Afterwards one file gives its
    // path and several give the folder.
    if (!closed_) return settings_.defPathAndFile;
    if (answer_.size() > 1) return folder_;
    return answer_.empty() ? std::string() : answer_.front();
}

void Chooser::Finish(bool ok) {
    // Set before the call, and answer_ is filled before Finish, so a listener that asks for the
    // file name inside OnClosed gets the final answer.
    closed_ = true;
    if (listener_ != nullptr) listener_->OnClosed(ok);
}

}  // namespace kv::filedialog
