#pragma once
// A temporary folder of a test's own, removed with everything in it when the
// test ends (also when the test took its permissions, or those of folders
// inside it, away).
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
        // Folders a test made unreadable are opened again on the way down, so
        // that everything below them can be removed too.
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code ignored;
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a file (or folder) named name inside it.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// How many temporaries of the safe save (common/AtomicFile.h) lie in a
// folder: a save that ended, well or not, leaves none.
inline int SaveTemporariesIn(const std::filesystem::path& folder) {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename().string().find(".kvsave-") != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace kv::test
