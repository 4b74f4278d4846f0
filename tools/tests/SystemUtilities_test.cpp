/*
 * Checks SZDD expansion, lock queries and uninstall entries on small inputs whose exact results
 * are known. Expansion is tried in memory first and then through file copies, with one builder
 * making the packed bytes for both. Tests that touch the disk each make their own temporary
 * folder, so none depends on another's leftovers. A result of 1 means failure from the copy and
 * entry functions, but a held lock from the lock query.
 */
#include "tools/SystemUtilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

using namespace kv::tools;

namespace {
// Builds a 14-byte header, ending in the length with its low byte first (9 becomes 09 00 00 00),
// then the body. The length isn't checked against the body, so a case can declare too much or too
// little.
std::vector<std::uint8_t> Szdd(std::uint32_t length, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> f = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
    for (int i = 0; i < 4; ++i) f.push_back(std::uint8_t(length >> (8 * i)));
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }
}  // namespace

TEST(SzddFiles, ExpandLiteralsAndMatches) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool packed;
        std::string out;
    };
    // Flag bits are read lowest first: set for a literal, clear for a two-byte match. In 0x07
    // three literals precede a match, whose F0 F3 gives position 0xFF0 and length 3 + 3 = 6. Only
    // three of those bytes exist when it starts, so the copy must read bytes it has just written.
    const std::vector<Case> cases = {
        // Eight literals.
        {"literals", Szdd(8, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), true, "abcdefgh"},
        // "abc", then a match of 6 from where "abc" went (window 4080): abcabcabc.
        {"a match", Szdd(9, {0x07, 'a', 'b', 'c', 0xF0, 0xF3}), true, "abcabcabc"},
        // A match in the window's spaces before anything was written.
        {"the window's spaces", Szdd(4, {0x01, 'x', 0x00, 0x00}), true, "x   "},
        // The declared length ends the output.
        {"declared length", Szdd(2, {0xFF, 'a', 'b', 'c', 'd'}), true, "ab"},
        // A match cut short ends the file.
        {"cut short", Szdd(10, {0x01, 'q', 0x00}), true, "q"},
        {"not packed", {'p', 'l', 'a', 'i', 'n'}, false, ""},
        {"header cut short", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(ExpandSzdd(c.file, out), c.packed);
        // Packed data that breaks off still returns true and keeps what was decoded; the inputs
        // without a whole signature leave the output empty.
        EXPECT_EQ(Text(out), c.out);
    }
}

TEST(SzddFiles, TheCopyReportsItsOutcome) {
    kv::test::TempFolder temp{"kv-szdd"};
    const std::string packed = temp.File("a.tx_"), plain = temp.File("b.txt");
    ASSERT_TRUE(kv::test::WriteFileBytes(packed, Text(Szdd(8, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}))));
    ASSERT_TRUE(kv::test::WriteFileBytes(plain, "as it is"));
    EXPECT_EQ(ExpandFileCopy(packed, temp.File("a.txt")), 0);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("a.txt")), "abcdefgh");
    EXPECT_EQ(ExpandFileCopy(plain, temp.File("c.txt")), 0);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("c.txt")), "as it is");
    EXPECT_EQ(ExpandFileCopy(temp.File("missing"), temp.File("d.txt")), 1);
    EXPECT_EQ(ExpandFileCopy(plain, temp.File("no/such/folder/e.txt")), 1);
}

TEST(NamedLocks, HeldOnlyWhileAnotherHolderHasTheLock) {
    kv::test::TempFolder temp{"kv-lock"};
    const std::string folder = temp.Path().string();
    EXPECT_EQ(NamedLockHeld(folder, "Vimba50"), 0);
    const int fd = ::open(temp.File("Vimba50.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(NamedLockHeld(folder, "Vimba50"), 0);
    // An flock belongs to the open file, not the process, so this descriptor can play the other
    // holder.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(NamedLockHeld(folder, "Vimba50"), 1);
    // Names that would leave the folder name no lock.
    for (const char* name : {"../Vimba50", "a/b", "", ".hidden"}) EXPECT_EQ(NamedLockHeld(folder, name), 0) << name;
    ::close(fd);
    // Closing the descriptor drops the lock but leaves the file, so the answer follows the lock,
    // not the file's existence.
    EXPECT_EQ(NamedLockHeld(folder, "Vimba50"), 0);
}

TEST(UninstallEntries, WrittenReplacedAndDeletedByKeyName) {
    kv::test::TempFolder temp("kv-uninstall");
    const std::string folder = temp.Path().string();
    ASSERT_EQ(WriteUninstallEntry(folder, "Vimba50", "/opt/v/uninstall --all", "Vimba 5"), 0);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("Vimba50.ini")),
              "DisplayName=Vimba 5\nUninstallString=/opt/v/uninstall --all\n");
    // Shorter than the first entry, so leftover old bytes would show.
    ASSERT_EQ(WriteUninstallEntry(folder, "Vimba50", "u", "second"), 0);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("Vimba50.ini")), "DisplayName=second\nUninstallString=u\n");
    EXPECT_EQ(DeleteUninstallEntry(folder, "Vimba50"), 0);
    EXPECT_FALSE(std::filesystem::exists(temp.File("Vimba50.ini")));
    EXPECT_EQ(DeleteUninstallEntry(folder, "Vimba50"), 1);
}

TEST(UninstallEntries, NamesAndTextsThatWouldLeaveTheFolderOrBreakTheFileAreRefused) {
    kv::test::TempFolder temp("kv-uninstall");
    const std::string folder = temp.Path().string();
    // Each row spoils one field. The newline in the command would otherwise add a second
    // DisplayName line.
    const struct {
        const char* key;
        const char* command;
        const char* name;
    } refused[] = {
        {"", "u", "n"},
        {"../escape", "u", "n"},
        {"a/b", "u", "n"},
        {"a\\b", "u", "n"},
        {".hidden", "u", "n"},
        {"k\ty", "u", "n"},
        {"k", "u\nDisplayName=x", "n"},
        {"k", "u", "n\r"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(WriteUninstallEntry(folder, r.key, r.command, r.name), 1) << r.key << "|" << r.command;
        // The last two rows have a valid key; they get 1 because the refused write left nothing to
        // delete.
        EXPECT_EQ(DeleteUninstallEntry(folder, r.key), 1) << r.key;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    EXPECT_FALSE(std::filesystem::exists(temp.Path().parent_path() / "escape.ini"));
    EXPECT_EQ(WriteUninstallEntry(temp.File("missing/folder"), "k", "u", "n"), 1);
}
