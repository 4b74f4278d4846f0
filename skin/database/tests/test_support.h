#pragma once
// Shared helpers of the skin database tests: temporary folders, the test skin
// and a database wired to capture its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/database.h"
#include "testing/TempFolder.h"

namespace kv::skin::test {

namespace fs = std::filesystem;

inline fs::path dataDir() { return KV_SKIN_TEST_DATA; }

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// The shared temporary folder, under the name these tests use for it.
class TempDir : public kv::test::TempFolder {
public:
    TempDir() : TempFolder("kv-skindb") {}
    const fs::path& Path() const { return Path(); }
};

// A copy of the test skin in its own folder, with its own cache folder.
class SkinFixture {
public:
    SkinFixture() { fs::copy(dataDir() / "testskin", GetSkin(), fs::copy_options::recursive); }
    fs::path GetSkin() const { return tmp_.Path() / "skin folder"; }
    fs::path Cache() const { return tmp_.Path() / "cache"; }

    // Reads the skin into a new database.
    std::unique_ptr<ZkDataBaseMaster> Load(int32_t forceResolution = 0, bool* useOnlyRaw = nullptr,
                                           ScreenSize screen = {1280, 1024}) {
        DatabaseEnvironment env;
        env.showMessage = [this](const std::string& m) { messages.push_back(m); };
        env.screenSize = [screen] { return screen; };
        env.cacheRoot = Cache();
        env.libraryVersion = version;
        auto db = std::make_unique<ZkDataBaseMaster>(env);
        bool only = useOnlyRaw ? *useOnlyRaw : false;
        returned = db->ReadDataBase(GetSkin().string(), ini, noResize, forceResolution, only);
        if (useOnlyRaw) *useOnlyRaw = only;
        return db;
    }

    std::vector<std::string> messages;
    std::string returned;
    std::string ini = "Kuvo_AM.ini";
    bool noResize = false;
    LibraryVersion version{1, 0, 0};

private:
    TempDir tmp_;
};

}  // namespace kv::skin::test
