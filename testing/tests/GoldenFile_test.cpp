// The golden-file rule every test program follows, and the whole-file
// helpers it stands on.
#include "testing/GoldenFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::test {
namespace {

// Each test sets the switch as it needs. This program has no golden files of
// its own, so an update run of it has nothing to keep the switch for.
class GoldenFile : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("KV_UPDATE_GOLDEN"); }
    void TearDown() override { unsetenv("KV_UPDATE_GOLDEN"); }
    static void Switch(const char* value) {
        if (value == nullptr)
            unsetenv("KV_UPDATE_GOLDEN");
        else
            setenv("KV_UPDATE_GOLDEN", value, 1);
    }
    TempFolder folder_{"kv-golden"};
};

TEST_F(GoldenFile, IsRewrittenForEveryValueButEmptyAndZero) {
    const struct {
        const char* value;
        bool updates;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        Switch(c.value);
        EXPECT_EQ(UpdatingGoldenFiles(), c.updates);
        const std::string path = folder_.File("dump.txt");
        ASSERT_TRUE(WriteFileBytes(path, std::string_view("old\n")));
        // With the switch the run's bytes become the golden and then match
        // it; without it the old golden stays and the run differs.
        EXPECT_EQ(static_cast<bool>(MatchesGoldenFile(path, std::string_view("new\n"))), c.updates);
        EXPECT_EQ(ReadFileText(path), c.updates ? "new\n" : "old\n");
    }
}

TEST_F(GoldenFile, MissingGoldenFailsUnlessUpdating) {
    const std::string path = folder_.File("sub/missing.bin");
    const std::vector<std::uint8_t> run = {0, 1, 2, 0xff};
    const auto missing = MatchesGoldenFile(path, run);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("is missing"), std::string::npos) << missing.message();
    EXPECT_FALSE(std::filesystem::exists(path));

    Switch("1");
    EXPECT_TRUE(MatchesGoldenFile(path, run));
    EXPECT_EQ(ReadFileBytes(path), run);
}

TEST_F(GoldenFile, UpdateThatCannotWriteFails) {
    Switch("1");
    // A folder where the file should be: the write fails, and so does the check.
    std::filesystem::create_directories(folder_.Path() / "taken");
    const auto taken = MatchesGoldenFile(folder_.Path() / "taken", std::string_view("x"));
    EXPECT_FALSE(taken);
    EXPECT_NE(std::string(taken.message()).find("could not be written"), std::string::npos) << taken.message();
}

TEST_F(GoldenFile, DifferenceNamesTheByteAndTheLine) {
    const std::string path = folder_.File("dump.txt");
    ASSERT_TRUE(WriteFileBytes(path, std::string_view("a = 1\nb = 2\nc = 3\n")));
    EXPECT_TRUE(MatchesGoldenFile(path, std::string_view("a = 1\nb = 2\nc = 3\n")));
    const struct {
        const char* run;
        const char* says;
    } cases[] = {
        {"a = 1\nb = 7\nc = 3\n", "at byte 10 (18 bytes, golden 18)\n  run:    b = 7\n  golden: b = 2"},
        {"a = 1\n", "at byte 6 (6 bytes, golden 18)\n  run:    <end>\n  golden: b = 2"},
        {"", "at byte 0 (0 bytes, golden 18)\n  run:    <end>\n  golden: a = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const auto differs = SameAsGoldenFile(path, c.run);
        EXPECT_FALSE(differs);
        EXPECT_NE(std::string(differs.message()).find(c.says), std::string::npos) << differs.message();
    }
}

TEST_F(GoldenFile, SameAsGoldenFileNeverWrites) {
    Switch("1");
    const std::string path = folder_.File("kept.txt");
    ASSERT_TRUE(WriteFileBytes(path, std::string_view("kept")));
    EXPECT_FALSE(SameAsGoldenFile(path, "other"));
    EXPECT_EQ(ReadFileText(path), "kept");
}

TEST(FileBytes, RoundTripBinaryBytesAndMakeFolders) {
    TempFolder folder("kv-filebytes");
    const std::string path = folder.File("a/b/c.bin");
    const std::vector<std::uint8_t> bytes = {0, '\r', '\n', 0x1a, 0xff, 0};
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_EQ(ReadFileText(path), std::string("\0\r\n\x1a\xff\0", 6));
    // Writing again replaces the file rather than adding to it.
    ASSERT_TRUE(WriteFileBytes(path, std::string_view("x")));
    EXPECT_EQ(ReadFileText(path), "x");
    EXPECT_TRUE(ReadFileBytes(folder.File("none")).empty());
    EXPECT_FALSE(WriteFileBytes(folder.Path(), std::string_view("x")));
}

}  // namespace
}  // namespace kv::test
