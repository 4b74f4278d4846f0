#pragma once
// A folder for a benchmark's own files below the temporary folder, made on
// first use. Its name is kept in plain bytes, so that a clean-up at exit can
// still read it whatever order the statics go in.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kv::test {

// The folder's name; empty until WorkFolder made it.
inline char* WorkFolderName() {
    static char name[4096] = "";
    return name;
}

inline std::filesystem::path WorkFolder(const char* prefix) {
    char* name = WorkFolderName();
    if (name[0] == '\0') {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (pattern.size() >= 4096) std::abort();
        pattern.copy(name, pattern.size());
        if (::mkdtemp(name) == nullptr) std::abort();
    }
    return name;
}

}  // namespace kv::test
