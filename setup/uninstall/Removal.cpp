/*
 * Deletes an installation's files, folders and desktop entry and reports what is still there.
 * RemoveInstalled notes the existing hard deletes, then works through the files and after them the
 * folders, which rmdir can only take once they are empty. InsideRealRoot checks each file and
 * folder before its deletion.
 */
#include "setup/uninstall/Removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/CaseFolding.h"

namespace kv::setup {

namespace {

// lstat looks at the link itself, so a link whose target is gone still counts as existing and gets
// deleted.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Deletes a file, trying again while it still exists, up to the bound.
void DeleteFile(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    while (Exists(path)) {
        ::unlink(path.c_str());
        // The clock is read after the attempt, so each existing file is tried at least once.
        if (std::chrono::steady_clock::now() - start > kDeleteBound) break;
    }
}

std::string RealPathOf(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool IsLeftoverScript(const Installation& at, const std::string& path) {
    for (std::string_view name : {kLeftoverScriptName, kLeftoverCompanionName}) {
        if (kv::ascii::EqualNoCase(path, at.programFolder + "/" + std::string(name))) return true;
    }
    return false;
}

}  // namespace

bool RealFolderInside(const std::string& path, const std::string& root) {
    return InsideRealRoot(path, RealPathOf(root));
}

bool InsideRealRoot(const std::string& path, const std::string& realRoot) {
    // Only the folder above the entry is resolved, because unlink removes a link and not its
    // target. For "/a" the slash is at 0 and the folder is "/".
    const std::size_t slash = path.rfind('/');
    const std::string folder = RealPathOf(slash == 0 ? "/" : path.substr(0, slash));
    // RealPathOf answers an empty string on failure, so a root or folder that cannot be resolved
    // means refusal.
    return !realRoot.empty() && !folder.empty() && IsInside(folder, realRoot);
}

Leftovers RemoveInstalled(const Installation& at, const WorkLists& lists, std::vector<std::string>& refused) {
    Leftovers left;
    const std::string realRoot = RealPathOf(at.root);
    // Hard deletes are not tried here; they are only passed on for the leftover script.
    for (const std::string& path : lists.hardDeletes) {
        if (Exists(path)) left.hardDeletes.push_back(path);
    }
    for (const std::string& path : lists.files) {
        if (IsLeftoverScript(at, path) || !Exists(path)) continue;
        if (!InsideRealRoot(path, realRoot)) {
            refused.push_back(path);
            continue;
        }
        DeleteFile(path);
        if (Exists(path)) left.files.push_back(path);
    }
    // With "a" listed before "a/b", going backwards removes "a/b" first and leaves "a" empty.
    for (auto it = lists.folders.rbegin(); it != lists.folders.rend(); ++it) {
        if (!Exists(*it)) continue;
        if (!InsideRealRoot(*it, realRoot)) {
            refused.push_back(*it);
            continue;
        }
        ::rmdir(it->c_str());
        if (Exists(*it)) left.folders.push_back(*it);
    }
    return left;
}

bool DeleteGroup(const Installation& at, std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
    const std::string entry = at.root + "/share/applications/" + std::string(name) + ".desktop";
    return ::unlink(entry.c_str()) == 0;
}

}  // namespace kv::setup
