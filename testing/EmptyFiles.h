#pragma once
// A folder filled with empty files named "Take N" and one of two extensions
// (every third the first), the shape of a large sample folder for the
// listing benchmarks.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kv::test {

inline void MakeEmptyTakes(const std::filesystem::path& folder, int count, const std::string& everyThird,
                           const std::string& others) {
    for (int i = 0; i < count; ++i) {
        const std::string name = (folder / ("Take " + std::to_string(i) + (i % 3 == 0 ? everyThird : others))).string();
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace kv::test
