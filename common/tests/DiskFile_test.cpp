/*
 * Pins down how the disk file class opens, reads, seeks and writes, using small files in temporary
 * folders, and then tests the helpers for file names and folded letters. Much of it concerns the
 * end flag, which follows the last operation and not the position alone. Calls on a file that is
 * not open are expected to return plain values such as 0 or an empty string.
 */
#include "common/DiskFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/FileNames.h"
#include "testing/TempFolder.h"

namespace {

using kv::DiskFile;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier content, and the file is closed when the statement ends, so it can be opened
// again at once.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(DiskFileTest, OpenFlagsChooseTheDisposition) {
    kv::test::TempFolder dir;
    const std::string path = dir.File("f.bin");
    struct Case {
        int access;
        bool existing;
        int opened;
        std::string after;  // the file's bytes once closed ("-" when missing)
    };
    // Some outcomes hang on the combination: on a missing file 0x02 creates one, 0x03 fails and
    // 0x07 creates again. On an existing file 0x02 keeps the bytes and 0x06 empties it.
    const std::vector<Case> cases = {
        {0x00, true, 0, "abc"}, {0x08, true, 0, "abc"}, {0x01, false, 0, "-"},  {0x01, true, 1, "abc"},
        {0x02, true, 1, "abc"}, {0x06, true, 1, ""},    {0x02, false, 1, ""},   {0x03, false, 0, "-"},
        {0x07, false, 1, ""},   {0x09, true, 1, "abc"}, {0x1B, true, 1, "abc"},
    };
    for (const auto& c : cases) {
        // Each case starts without the file, so nothing carries over from the one before.
        std::filesystem::remove(path);
        if (c.existing) WriteAll(path, "abc");
        DiskFile f;
        EXPECT_EQ(f.Open(path.c_str(), c.access, 0), c.opened) << "access " << c.access;
        EXPECT_EQ(f.GetName(), path);
        // A file that did not open counts as at its end. One just opened does not, even when it is
        // empty.
        EXPECT_EQ(f.IsEof(), c.opened ? 0 : 1);
        // Close returns 1 even when the open before it failed.
        EXPECT_EQ(f.Close(), 1);
        EXPECT_EQ(std::filesystem::exists(path) ? ReadAll(path) : "-", c.after) << "access " << c.access;
    }
}

TEST(DiskFileTest, FailedOpenKeepsTheOpenFileButTakesTheName) {
    kv::test::TempFolder dir;
    WriteAll(dir.File("a"), "xyz");
    DiskFile f;
    ASSERT_EQ(f.Open(dir.File("a").c_str(), 0x01, 0), 1);
    EXPECT_EQ(f.Open(dir.File("missing").c_str(), 0x01, 0), 0);
    EXPECT_EQ(f.GetName(), dir.File("missing"));
    char b[3];
    // All three bytes can still be read, so the first file stayed open behind the new name.
    EXPECT_EQ(f.Read(b, 3), 3);
    EXPECT_EQ(f.Open(nullptr, 0x01, 0), 0);
}

TEST(DiskFileTest, ShortReadSetsTheEndAndSeeksMoveIt) {
    kv::test::TempFolder dir;
    WriteAll(dir.File("a"), "0123456789");
    DiskFile f;
    ASSERT_EQ(f.Open(dir.File("a").c_str(), 0x01, 0), 1);
    // A seek with origin 2 sets the end flag even with a negative offset, and the seek with origin
    // 0 after it clears the flag.
    f.Seek(-4, 2);
    EXPECT_EQ(f.IsEof(), 1);
    f.Seek(6, 0);
    EXPECT_EQ(f.IsEof(), 0);
    char b[10];
    // From position 6 of 10 bytes only 4 are left; getting fewer than asked for sets the flag.
    EXPECT_EQ(f.Read(b, 10), 4);
    EXPECT_EQ(f.IsEof(), 1);
    f.SeekToBegin();
    EXPECT_EQ(f.IsEof(), 0);
    EXPECT_EQ(f.GetPosition(), 0u);
    f.Seek(3, 1);
    // Starts at 7 so that the check for 0 proves GetPosition wrote to it.
    std::uint32_t high = 7;
    EXPECT_EQ(f.GetPosition(&high), 3u);
    EXPECT_EQ(high, 0u);
    f.Seek(1, 5);  // unknown origin: nothing
    EXPECT_EQ(f.GetPosition(), 3u);
    f.SeekToEnd();
    EXPECT_EQ(f.IsEof(), 1);
    EXPECT_EQ(f.GetPosition(), 10u);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.IsEof(), 1);
    EXPECT_EQ(f.Read(b, 1), 0);
    EXPECT_EQ(f.GetPosition(&high), 0u);
    EXPECT_EQ(high, 0u);
}

TEST(DiskFileTest, ReadLineSplitsOnCrLfAndZero) {
    kv::test::TempFolder dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF or a zero byte ends a line, while a lone LF stays in it. A CR without LF after it is
    // dropped and the next byte kept, so "a\r\rb" reads as "a\rb". The text with a zero gives its
    // length, or it would stop at that byte.
    const std::vector<Case> cases = {
        {"ab\r\ncd", {"ab", "cd"}},           {"a\rb\r\n", {"ab", ""}},     {"a\nb\r\n", {"a\nb", ""}},
        {std::string("x\0y", 3), {"x", "y"}}, {"a\r\rb\r\n", {"a\rb", ""}}, {"tail\r", {"tail", ""}},
    };
    for (const auto& c : cases) {
        WriteAll(dir.File("t"), c.bytes);
        DiskFile f;
        ASSERT_EQ(f.Open(dir.File("t").c_str(), 0x01, 0), 1);
        for (const auto& want : c.lines) EXPECT_EQ(f.ReadLine(), want) << testing::PrintToString(c.bytes);
        // The texts that end in CR or CR LF list one more, empty line, which is read before the
        // flag is checked.
        EXPECT_EQ(f.IsEof(), 1) << testing::PrintToString(c.bytes);
    }
    DiskFile closed;
    EXPECT_EQ(closed.ReadLine(), "");
}

TEST(DiskFileTest, WriteStringWritesItsZero) {
    kv::test::TempFolder dir;
    DiskFile f;
    ASSERT_EQ(f.Open(dir.File("w").c_str(), 0x06, 0), 1);
    // Returns 1 for success and not a length, unlike Write, which returns the bytes written.
    EXPECT_EQ(f.WriteString("abc"), 1);
    EXPECT_EQ(f.WriteString(nullptr), 0);
    EXPECT_EQ(f.Write("de", 2), 2);
    EXPECT_EQ(f.Close(), 1);
    // Six bytes: the terminating zero of "abc" lies between the two writes.
    EXPECT_EQ(ReadAll(dir.File("w")), std::string("abc\0de", 6));
    EXPECT_EQ(f.WriteString("x"), 0);
}

TEST(FileNamesTest, GetExtension) {
    // The extension is what follows the last dot, and a backslash doesn't end the search; no dot,
    // or a dot at the end, gives an empty one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"song.w2v", "w2v"}, {"archive.tar.gz", "gz"},       {"name.", ""},
        {"name", ""},        {"C:\\dir.x\\file", "x\\file"}, {"", ""},
    };
    for (const auto& [name, ext] : cases) EXPECT_EQ(kv::GetExtension(name), ext) << name;
    EXPECT_EQ(kv::RightPart("abcdef", 2), "ef");
    // Asking for more characters than there are gives the whole text.
    EXPECT_EQ(kv::RightPart("ab", 5), "ab");
}

TEST(FileNamesTest, CompareFolded) {
    struct Case {
        char a, b;
        int want;
    };
    // An accented E equals the plain letter, but an a umlaut sorts after "a" in either case and
    // equals the ae ligature.
    const std::vector<Case> cases = {
        {'\xC9', 'e', 0},     // É, e
        {'a', '\xE4', -1},    // a, ä
        {'\xC4', 'a', 1},     // Ä, a
        {'\xE4', '\xE6', 0},  // ä, æ
        {'b', 'a', 1},       {'W', 'w', 0}, {'1', '2', -1}, {'\xD6', '\xF6', 0},
    };
    // The cast to int makes a failure print byte values and not raw characters.
    for (const auto& c : cases) EXPECT_EQ(kv::CompareFolded(c.a, c.b), c.want) << int(c.a) << " " << int(c.b);
    EXPECT_TRUE(kv::EqualFolded("W2V", "w2v"));
    EXPECT_FALSE(kv::EqualFolded("w2", "w2v"));
    EXPECT_FALSE(kv::EqualFolded("", "w2v"));
}

}  // namespace
