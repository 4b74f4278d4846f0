#pragma once
// What a path names on disk, asked without opening it.
#include <sys/stat.h>

#include <string>

namespace kv {

// Whether path names a folder (a link to one counts); false for an empty
// path and for one that does not exist or cannot be reached.
inline bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kv
