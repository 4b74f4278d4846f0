#pragma once
// Reading one folder for the chooser: names as file-system bytes, folders
// first, then by name without case.

#include <string>
#include <string_view>
#include <vector>

namespace kv::filedialog {

struct DirEntry {
    std::string name;  // bytes as the file system gives them
    bool isDir = false;
};

struct FolderListing {
    std::vector<DirEntry> entries;
    int error = 0;  // errno of a folder that could not be read, else 0
};

// Lists `folder`; dot files are left out unless `showHidden`. Entries whose
// target cannot be reached (dangling links, link loops) count as files.
FolderListing ListFolder(const std::string& folder, bool showHidden = false);

// Byte order with ASCII letters folded, ties broken by the bytes themselves.
bool NameLess(std::string_view a, std::string_view b);

// `folder` and `name` joined by one "/" (none added when folder ends in one).
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder above `path` ("/" stays "/").
std::string ParentFolder(std::string_view path);

}  // namespace kv::filedialog
