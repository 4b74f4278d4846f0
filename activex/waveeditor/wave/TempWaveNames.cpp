/*
 * Hands out numbered file names inside a private folder that is made when the first name is asked
 * for. Names pass from NameOf or NextName to a caller that creates the file and reports it through
 * MarkCreated; the set filled there is what RemoveFile and DeleteAll consult before unlinking.
 * Making a folder also sweeps away those of dead processes under the same parent.
 */
#include "activex/waveeditor/wave/TempWaveNames.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kv::waveeditor {

namespace {

std::string ParentFolder(const std::string& path) {
    if (!path.empty()) return path;
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists but
// belongs to someone else, so its folder must stay.
bool ProcessRuns(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

void RemoveStaleWaveFolders(const std::string& parent) {
    namespace fs = std::filesystem;
    const std::string prefix = CTempWaveNames::kFolderPrefix;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (leaf.rfind(prefix, 0) != 0) continue;
        // kvwave-<pid>-XXXXXX
        char* stop = nullptr;
        const long pid = std::strtol(leaf.c_str() + prefix.size(), &stop, 10);
        // A leaf without digits after the prefix, or without a dash after them, does not follow
        // the pattern and is left alone.
        if (stop == leaf.c_str() + prefix.size() || *stop != '-') continue;
        if (pid == static_cast<long>(::getpid()) || ProcessRuns(pid)) continue;
        std::error_code ignored;
        if (!it->is_directory(ignored) || it->is_symlink(ignored)) continue;
        fs::remove_all(it->path(), ignored);
    }
}

CTempWaveNames::~CTempWaveNames() { DeleteAll(); }

void CTempWaveNames::SetNameAndExtension(std::string name, std::string extension) {
    // A name is one leaf inside the private folder: separators would lead out.
    for (char& c : name)
        if (c == '/') c = '_';
    for (char& c : extension)
        if (c == '/') c = '_';
    name_ = std::move(name);
    extension_ = std::move(extension);
}

bool CTempWaveNames::EnsureFolder() {
    if (!folder_.empty()) return true;
    const std::string parent = ParentFolder(path_);
    RemoveStaleWaveFolders(parent);
    std::string pattern = WithSeparator(parent) + kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the X characters in the buffer itself, so the pattern has to be a writable
    // string.
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) return false;
    folder_ = made;
    return true;
}

std::string CTempWaveNames::NameOf(int i) {
    if (!EnsureFolder()) return {};
    char number[16];
    // Three digits are a minimum: 7 becomes "007", while 1000 keeps its four digits.
    std::snprintf(number, sizeof number, "%03d", i);
    return WithSeparator(folder_) + name_ + number + extension_;
}

std::string CTempWaveNames::NextName() { return NameOf(count_++); }

void CTempWaveNames::MarkCreated(const std::string& name) { created_.insert(name); }

void CTempWaveNames::RemoveFile(const std::string& name) {
    if (created_.erase(name) != 0) ::unlink(name.c_str());
}

void CTempWaveNames::DeleteAll() {
    // The files go first, because rmdir refuses a folder that still has entries. Clearing folder_
    // makes the next NameOf create a new one below the current path_.
    for (const auto& name : created_) ::unlink(name.c_str());
    created_.clear();
    if (!folder_.empty()) {
        // Only empty: anything else in it was not made here.
        ::rmdir(folder_.c_str());
        folder_.clear();
    }
}

}  // namespace kv::waveeditor
