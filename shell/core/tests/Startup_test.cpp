#include "shell/core/Startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("kv-startup-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string read(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

TEST(InstanceLock, ASecondHolderFailsUntilTheFirstReleases) {
    TempDir t;
    const fs::path file = t.path / "run" / "Vimba50.lock";
    InstanceLock first, second;
    ASSERT_TRUE(first.Acquire(file));
    EXPECT_FALSE(second.Acquire(file));  // flock locks are per open file, so this stands for a second process
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire(file));
}

TEST(UserFolders, MadeAndStartMixCopiedOnlyWhenMissing) {
    TempDir t;
    const fs::path program = t.path / "bin";
    const fs::path data = t.path / "data" / "Vimba50";
    fs::create_directories(program);
    std::ofstream(program / "start.mix", std::ios::binary) << "program mix";
    std::string error;
    ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
    for (const char* sub : {"Mix", "MIXWAVES", "WEBWAVES", "Background", "Video"})
        EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
    EXPECT_EQ(read(data / "Mix" / "start.mix"), "program mix");
    // The user's own start mix is kept.
    std::ofstream(data / "Mix" / "start.mix", std::ios::binary | std::ios::trunc) << "user mix";
    ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
    EXPECT_EQ(read(data / "Mix" / "start.mix"), "user mix");
    EXPECT_FALSE(fs::exists(data / "Mix" / "start.mix.part"));
    // A data folder that cannot be made is reported.
    std::ofstream(t.path / "file") << "x";
    EXPECT_FALSE(PrepareUserFolders(program, t.path / "file" / "Vimba50", error));
    EXPECT_FALSE(error.empty());
}

TEST(SwitchFiles, AreFoundInTheProgramOrTheConfigFolder) {
    TempDir t;
    fs::create_directories(t.path / "bin");
    fs::create_directories(t.path / "config");
    std::ofstream(t.path / "bin" / "spy") << "";
    std::ofstream(t.path / "config" / "noIntroVideo") << "";
    EXPECT_TRUE(SwitchFile("spy", t.path / "bin", t.path / "config"));
    EXPECT_TRUE(SwitchFile("noIntroVideo", t.path / "bin", t.path / "config"));
    EXPECT_FALSE(SwitchFile("spy2", t.path / "bin", t.path / "config"));
}

}  // namespace
}  // namespace kv::shell::test
