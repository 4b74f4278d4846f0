/*
 * Gives a test short calls that make files, folders and links by paths relative to one root.
 */
#pragma once
// A temporary folder tree for the chooser tests, removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/TempFolder.h"

namespace kv::filedialog::test {

class TempTree {
public:
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
    // The folder above must exist already, because the stream does not create it.
    void File(const std::string& rel, const std::string& content = "x") const {
        std::ofstream(Path(rel), std::ios::binary) << content;
    }
    void Folder(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
    void Link(const std::string& target, const std::string& rel) const {
        std::filesystem::create_symlink(target, Path(rel));
    }

private:
    kv::test::TempFolder folder_{"kv-unidialog"};
    // Initialised from folder_, so it has to stay declared after it.
    std::string root_ = folder_.Path().string();
};

}  // namespace kv::filedialog::test
