#pragma once
// A temporary folder of a test's own, removed with everything in it when the
// test ends (also when the test took its permissions away).
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace kv::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "kv") : TempFolder(prefix, std::filesystem::temp_directory_path()) {}
    // One below parent (say /dev/shm, for a folder kept in memory).
    TempFolder(std::string_view prefix, const std::filesystem::path& parent) {
        std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a file (or folder) named name inside it.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kv::test
