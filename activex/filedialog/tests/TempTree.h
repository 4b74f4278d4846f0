#pragma once
// A temporary folder tree for the chooser tests, removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kv::filedialog::test {

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-unidialog-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~TempTree() {
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
        for (auto& p : std::filesystem::recursive_directory_iterator(
                 root_, std::filesystem::directory_options::skip_permission_denied, ec))
            std::filesystem::permissions(p.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                         ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
    void File(const std::string& rel, const std::string& content = "x") const {
        std::ofstream(Path(rel), std::ios::binary) << content;
    }
    void Folder(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
    void Link(const std::string& target, const std::string& rel) const {
        std::filesystem::create_symlink(target, Path(rel));
    }

private:
    std::string root_;
};

}  // namespace kv::filedialog::test
