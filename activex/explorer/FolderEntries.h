#pragma once
// One folder's entries as the explorer shows them: hidden entries too,
// folders first, then by case-folded name (the name itself breaks ties, so
// two names differing only in case keep one order).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv::explorer {

struct FolderEntry {
    std::string name;
    std::filesystem::path path;
    bool folder = false;  // a folder, or a link to one
    bool link = false;    // a symbolic link (shown with the link overlay)
};

// nullopt when the folder cannot be read; entries that vanish or cannot be
// asked about while it is read are left out.
// With foldersOnly, files are left out before anything is ordered.
std::optional<std::vector<FolderEntry>> ReadFolder(const std::filesystem::path& folder, bool foldersOnly = false);

// Whether a folder holds at least one sub-folder (false when unreadable).
bool HasSubfolders(const std::filesystem::path& folder);

// Orders entries as ReadFolder does.
bool ShownBefore(const FolderEntry& a, const FolderEntry& b);

}  // namespace kv::explorer
