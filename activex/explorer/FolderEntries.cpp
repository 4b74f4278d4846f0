/*
 * Reads one folder's entries and puts them in display order, and tests a folder for sub-folders.
 * ReadFolder gathers the entries, sorts pairs of folded name and index, then moves the entries out
 * in that order. Failed directory reads are reported through error codes, so a folder that cannot
 * be opened gives nullopt or false.
 */
#include "activex/explorer/FolderEntries.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <utility>

#include "common/CaseFolding.h"

namespace kv::explorer {

namespace fs = std::filesystem;

// The sort in ReadFolder repeats this rule on ready-made keys, so both must change together.
// Folder b comes before file a, and Readme before readme.
bool ShownBefore(const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    const std::string fa = kv::cp1252::LowerCase(a.name);
    const std::string fb = kv::cp1252::LowerCase(b.name);
    if (fa != fb) return fa < fb;
    return a.name < b.name;
}

std::optional<std::vector<FolderEntry>> ReadFolder(const fs::path& folder, bool foldersOnly) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<FolderEntry> out;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        // A separate code, so trouble with one entry does not end the whole read.
        std::error_code sec;
        const bool isFolder = it->is_directory(sec);  // follows a link
        if (foldersOnly && !isFolder) continue;
        FolderEntry e;
        e.path = it->path();
        e.name = e.path.filename().string();
        e.link = it->is_symlink(sec);
        e.folder = isFolder;
        out.push_back(std::move(e));
    }
    // Each name is folded once, not at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) keys.emplace_back(kv::cp1252::LowerCase(out[i].name), i);
    std::sort(keys.begin(), keys.end(), [&out](const auto& a, const auto& b) {
        const FolderEntry& x = out[a.second];
        const FolderEntry& y = out[b.second];
        if (x.folder != y.folder) return x.folder;
        if (a.first != b.first) return a.first < b.first;
        return x.name < y.name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(out.size());
    // Moving has to wait until here: the comparison still reads out, and each index occurs once.
    for (const auto& k : keys) sorted.push_back(std::move(out[k.second]));
    return sorted;
}

bool HasSubfolders(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code sec;
        if (it->is_directory(sec)) return true;
    }
    return false;
}

}  // namespace kv::explorer
