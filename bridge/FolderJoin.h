#pragma once
// A file name put after a folder with one '/' between them; an empty folder
// gives the name alone.

#include <string>

namespace kv::bridge {

inline std::string JoinFolder(const std::string& folder, const std::string& file) {
    if (folder.empty()) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

}  // namespace kv::bridge
