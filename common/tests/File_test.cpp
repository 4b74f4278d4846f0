/*
 * Runs CKvFile and CKvFindFile against real files in a temporary folder that the fixture provides.
 * Files are prepared with the standard library and read back with a test helper, so CKvFile is not
 * checked against itself alone. The cases cover which modes create or truncate, how the end flag
 * follows reads and seeks, and what a failed or repeated open leaves behind. Failure is reported
 * in two ways: Open throws CKvSystemException, while OpenRelative returns null and calls the
 * shared report hook.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/KvFile.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;

namespace {
class FileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return folder_.File(name); }
    std::string WriteBytes(const char* name, const std::string& bytes) const {
        // The stream is a temporary that ends with this statement, so the bytes are flushed and
        // the file is closed before the path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    kv::test::TempFolder folder_{"kvfile"};
};

}  // namespace

TEST_F(FileTest, OpenModesOnAMissingFile) {
    struct Case {
        int mode;
        bool opens;
    };
    const Case cases[] = {
        {0, false},                              // neither read nor write
        {KV_OPEN_READ, false},                   // read needs the file
        {KV_OPEN_READ | KV_OPEN_CREATE, false},  // read only ignores create
        {KV_OPEN_READ | KV_OPEN_WRITE, false},   // 3 without create needs the file
        {KV_OPEN_WRITE, true},                   // write only creates
        {KV_OPEN_READ | KV_OPEN_WRITE | KV_OPEN_CREATE, true},
        {KV_OPEN_WRITE | KV_OPEN_CREATE, true},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case has a file name of its own, since a file created by one case would no longer
        // be missing for the next.
        const std::string path = Path(("missing" + std::to_string(i++)).c_str());
        CKvFile f;
        if (c.opens) {
            EXPECT_NO_THROW(f.Open(path.c_str(), c.mode, 0)) << c.mode;
            EXPECT_TRUE(fs::exists(path));
        } else {
            EXPECT_THROW(f.Open(path.c_str(), c.mode, 0), CKvSystemException) << c.mode;
            EXPECT_EQ(f.GetHandle(), -1);
        }
    }
}

TEST_F(FileTest, WriteOnlyWithCreateTruncatesWithoutCreateKeeps) {
    const std::string path = WriteBytes("f", "abcdef");
    {
        CKvFile f;
        // Without create the old content stays and writing starts at offset 0, so two bytes over
        // "abcdef" give "XYcdef".
        f.Open(path.c_str(), KV_OPEN_WRITE, 0);
        f.Write("XY", 2);
        f.Close();
    }
    EXPECT_EQ(kv::test::ReadFileText(path), "XYcdef");
    {
        CKvFile f;
        // With create the file is emptied first, so the single byte written is all that remains.
        f.Open(path.c_str(), KV_OPEN_WRITE | KV_OPEN_CREATE, 0);
        f.Write("Z", 1);
        f.Close();
    }
    EXPECT_EQ(kv::test::ReadFileText(path), "Z");
}

TEST_F(FileTest, ReadStringCases) {
    struct Case {
        std::string bytes;
        std::string first;
        int endFlag;
        std::string rest;  // what Read gets afterwards
    };
    // A string ends at a zero byte or a line feed, which is consumed too, and a carriage return is
    // dropped: "a\rb\0" yields "ab". The end flag rises when the bytes run out before a
    // terminator, so that case leaves it at 0 although nothing remains to be read.
    const Case cases[] = {
        {std::string("ab\0cd", 5), "ab", 0, "cd"},
        {"ab\r\ncd", "ab", 0, "cd"},
        {std::string("a\rb\0", 4), "ab", 0, ""},
        {"tail", "tail", 1, ""},
        {"", "", 1, ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = WriteBytes(("s" + std::to_string(i++)).c_str(), c.bytes);
        CKvFile f;
        f.Open(path.c_str(), KV_OPEN_READ, 0);
        // Starts with other text so that the empty file shows the string being replaced, not left
        // as it was.
        CKvString out("junk");
        f.ReadString(out);
        EXPECT_STREQ(out, c.first.c_str());
        EXPECT_EQ(f.IsAtEnd(), c.endFlag) << i;
        char buffer[16] = {0};
        const int n = f.Read(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), c.rest);
    }
}

TEST_F(FileTest, ShortReadSetsEndFlagAndRewindClearsIt) {
    const std::string path = WriteBytes("short", "123456");
    CKvFile f;
    f.Open(path.c_str(), KV_OPEN_READ, 1);
    char b[10];
    EXPECT_EQ(f.Read(b, 2), 2);
    EXPECT_EQ(f.IsAtEnd(), 0);
    // Four of the six bytes remain, fewer than the ten asked for, and this shortfall raises the
    // flag.
    EXPECT_EQ(f.Read(b, 10), 4);
    EXPECT_EQ(f.IsAtEnd(), 1);
    EXPECT_EQ(f.Rewind(), 0);
    EXPECT_EQ(f.IsAtEnd(), 0);
    std::int64_t pos = -1;
    EXPECT_EQ(*f.Tell(&pos), 0);
}

TEST_F(FileTest, SeekOrigins) {
    const std::string path = WriteBytes("seek", "0123456789");
    CKvFile f;
    f.Open(path.c_str(), KV_OPEN_READ, 0);
    EXPECT_EQ(f.Seek(0, 2), 1);  // the flag, not a position
    EXPECT_EQ(f.IsAtEnd(), 1);
    // Four back from the end of ten bytes is offset 6, so the next byte is '6'. With origin 2 the
    // result is again the end flag, which the move has cleared.
    EXPECT_EQ(f.Seek(-4, 2), 0);
    EXPECT_EQ(f.IsAtEnd(), 0);
    char c = 0;
    f.Read(&c, 1);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(f.Seek(2, 0), 2);
    // Origin 1 counts from the current position, 2 + 3 = 5, and the result is the new position, as
    // with origin 0.
    EXPECT_EQ(f.Seek(3, 1), 5);
    f.Read(&c, 1);
    EXPECT_EQ(c, '5');
    // Unlike Seek with origin 2, this returns the position, here the file's length.
    EXPECT_EQ(f.SeekToEnd(), 10);
    EXPECT_EQ(f.IsAtEnd(), 1);
}

TEST_F(FileTest, WriteReadMixPatchesAndTells) {
    const std::string path = Path("rw");
    CKvFile f;
    f.Open(path.c_str(), KV_OPEN_READ | KV_OPEN_WRITE | KV_OPEN_CREATE, 1);
    EXPECT_EQ(f.WriteString(""), 1);  // one zero byte
    EXPECT_EQ(f.WriteString("abc"), 1);
    std::int64_t pos = 0;
    // The empty string takes 1 byte and "abc" with its terminator takes 4, which makes 5.
    EXPECT_EQ(*f.Tell(&pos), 5);
    f.Seek(1, 0);
    f.Write("X", 1);  // patch in place, as chunk sizes are patched
    f.Seek(0, 0);
    char buffer[8] = {0};
    EXPECT_EQ(f.Read(buffer, 8), 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("\0Xbc\0", 5));
    EXPECT_NE(f.Close(), -1);
    // Closing a file that is already closed is answered with -1, not with an exception.
    EXPECT_EQ(f.Close(), -1);
}

TEST_F(FileTest, FailedOpenKeepsThePreviousFile) {
    const std::string path = WriteBytes("keep", "data");
    CKvFile f;
    f.Open(path.c_str(), KV_OPEN_READ, 0);
    // Handle and name must both survive an Open that throws, so the caller can go on with the file
    // it had.
    const int handle = f.GetHandle();
    EXPECT_THROW(f.Open(Path("nope").c_str(), KV_OPEN_READ, 0), CKvSystemException);
    EXPECT_EQ(f.GetHandle(), handle);
    EXPECT_STREQ(f.GetName(), path.c_str());
    EXPECT_THROW(f.Open(folder_.Path().c_str(), KV_OPEN_READ, 0), CKvSystemException);  // a folder is not a file
}

TEST_F(FileTest, ReopeningTheSameFileWritesTheOldBytesBeforeTheNewOpen) {
    // Bytes written through the first handle belong to the file as it was
    // before the second open, which may truncate it.
    const std::string path = Path("again");
    CKvFile f;
    f.Open(path.c_str(), KV_OPEN_WRITE | KV_OPEN_CREATE, 0);
    f.Write("old bytes", 9);
    // No Close comes between, so this Open has to deal with the nine bytes of the first handle
    // itself. Were they written after the truncation, the file would not end up as just the three
    // bytes of "new".
    f.Open(path.c_str(), KV_OPEN_WRITE | KV_OPEN_CREATE, 0);
    f.Write("new", 3);
    f.Close();
    EXPECT_EQ(kv::test::ReadFileText(path), "new");
}

TEST_F(FileTest, UnreadableFileThrows) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = WriteBytes("locked", "x");
    // The file can still be removed afterwards, because removal depends on the permissions of the
    // folder and not on those of the file.
    fs::permissions(path, fs::perms::none);
    CKvFile f;
    EXPECT_THROW(f.Open(path.c_str(), KV_OPEN_READ, 0), CKvSystemException);
}

namespace {
int g_hookCalls = 0;
void Hook(int, _CKvException*) { ++g_hookCalls; }
}  // namespace

TEST_F(FileTest, OpenRelative) {
    WriteBytes("a.mix", "A");
    WriteBytes("b.mix", "B");
    CKvFile f;
    f.Open(Path("a.mix").c_str(), KV_OPEN_READ, 1);
    // The name is looked up in the folder of the file that f has open, not in the working
    // directory. The new stream belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CKvStream> b(f.OpenRelative("b.mix"));
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetName(), Path("b.mix").c_str());
    char c = 0;
    b->Read(&c, 1);
    EXPECT_EQ(c, 'B');
    std::unique_ptr<CKvStream> abs(f.OpenRelative(Path("b.mix").c_str()));
    EXPECT_NE(abs, nullptr);

    const KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = &Hook;
    g_hookCalls = 0;
    std::unique_ptr<CKvStream> missing(f.OpenRelative("missing.mix"));
    // The hook goes back before the checks, so nothing after the failing call runs with the
    // counting one.
    ErrorReportHook = old;
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(g_hookCalls, 1);
}

TEST_F(FileTest, FindFile) {
    WriteBytes("plain.wav", "x");
    WriteBytes(".hidden", "x");
    fs::create_directories(folder_.Path() / "sub");
    CKvFindFile find;
    // When nothing matches, the result is 0 and the name and folder are empty strings rather than
    // null.
    EXPECT_EQ(find.Find(Path("missing").c_str()), 0);
    EXPECT_STREQ(find.GetName(), "");
    EXPECT_STREQ(find.GetDirectory(), "");

    ASSERT_EQ(find.Find(Path("plain.wav").c_str()), 1);
    EXPECT_STREQ(find.GetName(), "plain.wav");
    EXPECT_STREQ(find.GetDirectory(), folder_.Path().c_str());
    EXPECT_EQ(find.GetAttributes(), 0);
    EXPECT_EQ(find.IsDirectory(), 0);

    ASSERT_EQ(find.Find(Path("sub").c_str()), 1);
    EXPECT_EQ(find.IsDirectory(), 1);

    // A leading dot in the name is what makes a file count as hidden.
    ASSERT_EQ(find.Find(Path(".hidden").c_str()), 1);
    EXPECT_EQ(find.GetAttributes() & KV_ATTR_HIDDEN, KV_ATTR_HIDDEN);

    // Just one file here fits the pattern, so the result does not depend on the order in which the
    // folder is listed.
    ASSERT_EQ(find.Find(Path("*.wav").c_str()), 1);
    EXPECT_STREQ(find.GetName(), "plain.wav");
    EXPECT_EQ(find.Find(Path("*.none").c_str()), 0);
}
