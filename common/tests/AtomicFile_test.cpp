/*
 * Runs the atomic file writer against real files in temporary folders and checks the target's
 * bytes, the names left in the folder and the order of the sync and rename calls. Those calls come
 * from a log that the tests share, so a test that reads it clears it first. The target starts out
 * holding "old" wherever a test must show that it was replaced or left alone. Crashes are played
 * through with child processes that kill themselves.
 */
#include "common/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "testing/SyncCalls.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// A file that can't be opened reads as an empty string, so a missing target differs from one that
// still holds "old".
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A set, because a directory is listed in no fixed order.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Each way of writing the file, under each policy: the calls that reach the
// system in order, what the target holds after, and that nothing else is
// left beside it.
TEST(AtomicFile, EachPolicySyncsAndRenamesInItsOrder) {
    struct Case {
        const char* name;
        kv::SavePolicy policy;
        std::function<bool(kv::AtomicFile&)> write;
        // What Commit is expected to return; the result of write only says whether the case could
        // be set up.
        bool committed;
        Calls calls;
        std::string content;  // of the target after
    };
    // Two appends of very different length, so the content shows that both arrive and in order.
    const auto bytes = [](kv::AtomicFile& f) { return f.Write("new") && f.Write(std::string(100000, 'x')); };
    // Another writer puts its own finished file in place of the temporary.
    const auto replaced = [](kv::AtomicFile& f) {
        const std::string other = f.TempPath() + ".other";
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the rename.
        std::ofstream(other) << "theirs";
        // This rename is logged too, which is why the expected calls of the "replaced" cases start
        // with one more "rename". Commit then moves whatever lies under the temporary's name, so
        // the target ends up with "theirs".
        return ::rename(other.c_str(), f.TempPath().c_str()) == 0;
    };
    const auto patched = [](kv::AtomicFile& f) { return f.Write("header,data") && f.WriteAt(0, "HEADER"); };
    // User work syncs the file before the rename, so that the target's name can't come to stand
    // for data not yet on disk, and syncs the folder after it, so that the rename itself lasts.
    // The cache policy does neither and logs the rename alone.
    const Case cases[] = {
        {"user work",
         kv::SavePolicy::UserWork,
         bytes,
         true,
         {"sync file", "rename", "sync folder"},
         "new" + std::string(100000, 'x')},
        {"cache", kv::SavePolicy::Cache, bytes, true, {"rename"}, "new" + std::string(100000, 'x')},
        {"user work, replaced by name",
         kv::SavePolicy::UserWork,
         replaced,
         true,
         {"rename", "sync file", "rename", "sync folder"},
         "theirs"},
        {"cache, replaced by name", kv::SavePolicy::Cache, replaced, true, {"rename", "rename"}, "theirs"},
        {"user work, patched",
         kv::SavePolicy::UserWork,
         patched,
         true,
         {"sync file", "rename", "sync folder"},
         "HEADER,data"},
        {"user work, failed",
         kv::SavePolicy::UserWork,
         [](kv::AtomicFile& f) {
             f.Write("half");
             // The error is planted by hand after a good write. Commit must then return false
             // without a sync or a rename.
             f.Fail(ENOSPC);
             // True although the file has failed, or the assertion on write would end the test
             // before Commit is reached.
             return true;
         },
         false,
         {},
         "old"},
    };
    for (const Case& c : cases) {
        kv::test::TempFolder dir("kvatomic");
        const std::string target = dir.File("song.mix");
        std::ofstream(target) << "old";
        // Cleared for each case, or the calls of the previous one would count as well.
        kv::test::SyncCalls().clear();
        kv::AtomicFile file(target, c.policy);
        ASSERT_TRUE(file.Open()) << c.name;
        EXPECT_EQ(Read(target), "old") << c.name << ": nothing under the target's name before Commit";
        ASSERT_TRUE(c.write(file)) << c.name;
        EXPECT_EQ(file.Commit(), c.committed) << c.name;
        EXPECT_EQ(kv::test::SyncCalls(), c.calls) << c.name;
        EXPECT_EQ(Read(target), c.content) << c.name;
        // The AtomicFile is still alive here, so the temporary must have gone in Commit, on
        // success and failure alike, and not in the destructor.
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"song.mix"}) << c.name;
    }
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    kv::test::TempFolder dir("kvatomic");
    const std::string target = dir.File("shared.txt");
    std::ofstream(target) << "old";
    // Set by chmod, as the umask would have a say in the mode at creation.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(kv::WriteFileAtomically(target, "new", kv::SavePolicy::UserWork));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission and
    // set-id bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(target), "new");
}

TEST(AtomicFile, AnAbandonedOrUncreatableFileChangesNothing) {
    kv::test::TempFolder dir("kvatomic");
    const std::string target = dir.File("kept.wav");
    std::ofstream(target) << "old";
    kv::test::SyncCalls().clear();
    {
        // Leaves its scope without Commit, so the destructor has to remove the temporary.
        kv::AtomicFile dropped(target, kv::SavePolicy::UserWork);
        ASSERT_TRUE(dropped.Open());
        dropped.Write("never seen");
        EXPECT_TRUE(fs::exists(dropped.TempPath()));
    }
    kv::AtomicFile nowhere(dir.File("no/such/folder/x"), kv::SavePolicy::UserWork);
    EXPECT_FALSE(nowhere.Open());
    EXPECT_EQ(nowhere.Error(), ENOENT);
    // After a failed Open the object can still be called: Write and Commit return false.
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit());
    int error = 0;
    EXPECT_FALSE(kv::WriteFileAtomically(dir.File("missing/x"), "x", kv::SavePolicy::Cache, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"kept.wav"});
    // Covers all three attempts above: neither the dropped file nor the two that could not be
    // created reached a sync or a rename.
    EXPECT_TRUE(kv::test::SyncCalls().empty());
}

// A writer killed halfway leaves its temporary; the next save beside it
// removes it, so a folder of kills and restarts holds only the file.
TEST(AtomicFile, TheNextSaveRemovesWhatKilledWritersLeft) {
    kv::test::TempFolder dir("kvatomic");
    const std::string target = dir.File("song.mix");
    std::ofstream(target) << "old";
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        // The child must not return into the test runner. SIGKILL ends it without running
        // destructors, so its temporary stays behind as after a real crash.
        if (child == 0) {
            kv::AtomicFile file(target, kv::SavePolicy::UserWork);
            if (file.Open()) file.Write(std::string(200000, 'k'));
            ::raise(SIGKILL);
            ::_exit(1);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        // Waiting makes sure that this writer is dead before the next one starts or the folder is
        // listed.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Shows that the child died by a signal and did not leave through the _exit after it.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Each killed writer removed the one before it: only the last one's is left.
    EXPECT_EQ(Entries(dir.Path()).size(), 2u);
    EXPECT_EQ(Read(target), "old");
    // A save that succeeds clears away the last leftover as well, so one name remains.
    ASSERT_TRUE(kv::WriteFileAtomically(target, "new", kv::SavePolicy::UserWork));
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"song.mix"});
    EXPECT_EQ(Read(target), "new");
}

// A temporary's path leads back to the file it stands for; other paths,
// names that only look alike included, stay as they are.
TEST(AtomicFile, ATemporaryNamesItsTarget) {
    kv::test::TempFolder dir("kvatomic");
    const std::string target = dir.File("take.wav");
    kv::AtomicFile file(target, kv::SavePolicy::UserWork);
    ASSERT_TRUE(file.Open());
    EXPECT_NE(file.TempPath(), target);
    EXPECT_EQ(kv::SaveTargetOf(file.TempPath()), target);
    // Near misses of the temporary's pattern: no numbers, only one, an empty second one, a letter
    // for a number, a zero as the first, and no file name before the suffix.
    for (const std::string path : {"/a/b.wav", "/a/b.wav.kvsave-", "/a/b.wav.kvsave-12", "/a/b.wav.kvsave-12-",
                                   "/a/b.wav.kvsave-x-1", "/a/b.wav.kvsave-0-1", ".kvsave-12-3", ""})
        EXPECT_EQ(kv::SaveTargetOf(path), path) << path;
    // Only the last suffix comes off, so a target whose own name looks like a temporary is still
    // found.
    EXPECT_EQ(kv::SaveTargetOf("/a/b.kvsave-1-2.kvsave-12-3"), "/a/b.kvsave-1-2");
}

}  // namespace
