#pragma once
// Shared helpers of the skin database tests: the test skin and a database
// wired to capture its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/database.h"
#include "kv/skin/record_dump.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::skin::test {

namespace fs = std::filesystem;

inline fs::path DataDir() { return KV_SKIN_TEST_DATA; }

using kv::test::ReadFileText;
using kv::test::TempFolder;
using kv::test::WriteFileBytes;

// Every record the database holds, as text, for comparing two loads.
inline std::string DumpOf(const ZkDataBaseMaster& db) {
    return DumpRecords(db.Application(), db.Scenes(), db.Elements(), db.Bitmaps());
}

// A copy of the test skin in its own folder, with its own cache folder.
class SkinFixture {
public:
    SkinFixture() { fs::copy(DataDir() / "testskin", GetSkin(), fs::copy_options::recursive); }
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
    TempFolder tmp_{"kv-skindb"};
};

}  // namespace kv::skin::test
