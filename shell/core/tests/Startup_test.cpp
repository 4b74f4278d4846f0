/*
 * Checks start-up against the real file system: a lock that lets one holder in at a time, the
 * preparation of the user's data folders, and the lookup of switch files. Each test builds its own
 * program and data folders below a TempFolder, calls the start-up function, then looks at what is
 * on disk afterwards. Failures are told apart by their text: an InstanceLock explains itself
 * through Failure(), PrepareUserFolders through its error argument. Order matters in the folder
 * tests, since what the first call leaves behind decides what a later one may copy.
 */
#include "shell/core/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

TEST(InstanceLock, ASecondHolderFailsUntilTheFirstReleases) {
    const kv::test::TempFolder t("kv-startup");
    // The test never makes "run", so Acquire has to create the lock's parent folder itself.
    const fs::path file = t.Path() / "run" / "Vimba50.lock";
    InstanceLock first, second;
    ASSERT_TRUE(first.Acquire(file));
    EXPECT_FALSE(second.Acquire(file));  // flock locks are per open file, so this stands for a second process
    EXPECT_FALSE(second.Held());
    first.Release();
    // The same object that was just refused tries again, so a failed Acquire must leave it usable.
    EXPECT_TRUE(second.Acquire(file));
}

// A lock that cannot be had at all is no second instance: it says why.
TEST(InstanceLock, ALockThatCannotBeMadeSaysWhy) {
    const kv::test::TempFolder t("kv-startup");
    // A plain file where a folder is needed makes creation below it fail whatever the user's
    // rights are.
    std::ofstream(t.Path() / "file") << "x";
    fs::create_directories(t.Path() / "run");
    // The link's target does not exist. An open that followed the link and created the file would
    // make elsewhere.lock, which the check after the loop would find.
    fs::create_symlink(t.Path() / "elsewhere.lock", t.Path() / "run" / "Vimba50.lock");
    struct Case {
        const char* name;
        fs::path file;
    };
    const Case cases[] = {
        {"folder cannot be made", t.Path() / "file" / "run" / "Vimba50.lock"},
        {"a link in the lock's place", t.Path() / "run" / "Vimba50.lock"},
    };
    for (const Case& c : cases) {
        InstanceLock lock;
        EXPECT_FALSE(lock.Acquire(c.file)) << c.name;
        EXPECT_FALSE(lock.Failure().empty()) << c.name;
    }
    EXPECT_FALSE(fs::exists(t.Path() / "elsewhere.lock"));
    // Acquire returns false in both situations, so a caller needs Failure() to tell them apart:
    // text means the lock could not be made, empty means somebody else holds it.
    InstanceLock first, second;
    ASSERT_TRUE(first.Acquire(t.Path() / "ok" / "Vimba50.lock"));
    EXPECT_FALSE(second.Acquire(t.Path() / "ok" / "Vimba50.lock"));
    EXPECT_TRUE(second.Failure().empty()) << "another holder is no failure";
}

// The user's folders are private, and one that is a link (made first by
// someone else) is refused rather than written through.
TEST(UserFolders, ArePrivateAndNeverALink) {
    const kv::test::TempFolder t("kv-startup");
    const fs::path program = t.Path() / "bin";
    fs::create_directories(program);
    std::string error;
    const fs::path data = t.Path() / "data" / "Vimba50";
    // The program folder is empty here, so a missing start.mix must not count as an error.
    ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
    // The mask keeps the nine permission bits, and they must equal 0700 exactly: a folder made as
    // 0755 would fail.
    for (const fs::path& f : {data, data / "Mix"})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_all) << f;
    fs::create_directories(t.Path() / "other");
    fs::create_directories(t.Path() / "linked");
    // The target is a real, writable folder, so only the link itself can be the reason for the
    // refusal.
    fs::create_directory_symlink(t.Path() / "other", t.Path() / "linked" / "Vimba50");
    EXPECT_FALSE(PrepareUserFolders(program, t.Path() / "linked" / "Vimba50", error));
    EXPECT_NE(error.find("is a link"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(t.Path() / "other"));
}

TEST(UserFolders, MadeAndStartMixCopiedOnlyWhenMissing) {
    const kv::test::TempFolder t("kv-startup");
    const fs::path program = t.Path() / "bin";
    const fs::path data = t.Path() / "data" / "Vimba50";
    fs::create_directories(program);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // PrepareUserFolders reads them.
    std::ofstream(program / "start.mix", std::ios::binary) << "program mix";
    std::string error;
    ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
    for (const char* sub : {"Mix", "MIXWAVES", "WEBWAVES", "Background", "Video"})
        EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
    EXPECT_EQ(kv::test::ReadFileText(data / "Mix" / "start.mix"), "program mix");
    // The user's own start mix is kept.
    std::ofstream(data / "Mix" / "start.mix", std::ios::binary | std::ios::trunc) << "user mix";
    ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
    EXPECT_EQ(kv::test::ReadFileText(data / "Mix" / "start.mix"), "user mix");
    // Exactly one entry: the second run left no backup or temporary copy beside start.mix.
    EXPECT_EQ(std::distance(fs::directory_iterator(data / "Mix"), fs::directory_iterator()), 1);
    // A data folder that cannot be made is reported.
    std::ofstream(t.Path() / "file") << "x";
    EXPECT_FALSE(PrepareUserFolders(program, t.Path() / "file" / "Vimba50", error));
    EXPECT_FALSE(error.empty());
}

// The program's demo song is offered on the first start (no start mix yet),
// never over a song of the user's of the same name, and not again later.
TEST(UserFolders, DemoSongCopiedOnTheFirstStartOnly) {
    struct Case {
        const char* name;
        bool programHasDemo, userHasStartMix;
        const char* userDemo;  // null: the user has none
        const char* expected;  // the user's Demo.mix afterwards; null: none
    };
    const Case cases[] = {
        {"first start", true, false, nullptr, "program demo"},
        {"first start, user's own demo", true, false, "user demo", "user demo"},
        {"later start, demo deleted", true, true, nullptr, nullptr},
        {"later start, user's own demo", true, true, "user demo", "user demo"},
        {"program without a demo", false, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kv::test::TempFolder t("kv-startup");
        const fs::path program = t.Path() / "bin";
        const fs::path data = t.Path() / "data" / "Vimba50";
        fs::create_directories(program);
        // Mix exists in every case, even on a "first start", so only the presence of start.mix may
        // mark a later start.
        fs::create_directories(data / "Mix");
        std::ofstream(program / "start.mix", std::ios::binary) << "program mix";
        if (c.programHasDemo) std::ofstream(program / "Demo.mix", std::ios::binary) << "program demo";
        if (c.userHasStartMix) std::ofstream(data / "Mix" / "start.mix", std::ios::binary) << "user mix";
        if (c.userDemo) std::ofstream(data / "Mix" / "Demo.mix", std::ios::binary) << c.userDemo;
        std::string error;
        // A failed ASSERT leaves the whole test, so the remaining cases are then not run.
        ASSERT_TRUE(PrepareUserFolders(program, data, error)) << error;
        if (c.expected)
            EXPECT_EQ(kv::test::ReadFileText(data / "Mix" / "Demo.mix"), c.expected);
        else
            EXPECT_FALSE(fs::exists(data / "Mix" / "Demo.mix"));
        // On a first start both files arrive in one call. The demo decision must therefore be
        // taken before start.mix is copied, or its presence would look like a later start.
        EXPECT_EQ(kv::test::ReadFileText(data / "Mix" / "start.mix"), c.userHasStartMix ? "user mix" : "program mix");
    }
}

TEST(SwitchFiles, AreFoundInTheProgramOrTheConfigFolder) {
    const kv::test::TempFolder t("kv-startup");
    fs::create_directories(t.Path() / "bin");
    fs::create_directories(t.Path() / "config");
    // The file has no content: being there is what switches it on.
    std::ofstream(t.Path() / "bin" / "spy") << "";
    std::ofstream(t.Path() / "config" / "noIntroVideo") << "";
    EXPECT_TRUE(SwitchFile("spy", t.Path() / "bin", t.Path() / "config"));
    EXPECT_TRUE(SwitchFile("noIntroVideo", t.Path() / "bin", t.Path() / "config"));
    // "spy" exists but "spy2" does not, so the whole name has to match.
    EXPECT_FALSE(SwitchFile("spy2", t.Path() / "bin", t.Path() / "config"));
}

}  // namespace
}  // namespace kv::shell::test
