#pragma once
// A temporary installation for the uninstaller's tests: T/P/bin with the
// files a test writes, beside T/home, a user's folder outside P.
#include <filesystem>
#include <fstream>
#include <string>

#include "setup/uninstall/InstallPaths.h"
#include "testing/TempFolder.h"

namespace kv::setup::test {

class TempInstallation {
public:
    TempInstallation() : at_(Installation::OfProgramFolder((temp_.Path() / "P" / "bin").string())) {
        std::filesystem::create_directories(at_.programFolder);
        std::filesystem::create_directories(Home());
    }
    const Installation& At() const { return at_; }
    std::filesystem::path Root() const { return at_.root; }
    std::filesystem::path Bin() const { return at_.programFolder; }
    std::filesystem::path Home() const { return temp_.Path() / "home"; }

    // Writes text to a path below the temporary folder's top, making its
    // folders.
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    kv::test::TempFolder temp_{"kv-uninstall"};
    Installation at_;
};

}  // namespace kv::setup::test
