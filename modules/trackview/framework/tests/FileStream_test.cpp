/*
 * Checks the file stream: opening, measuring, reading and appending, then how it splits text into
 * lines and words. Lines and Words each write the content to a temporary file, read it back
 * through a fresh stream and return the pieces, so the tests only pair text with the pieces
 * expected.
 */
#include "modules/trackview/framework/FileStream.h"

#include <gtest/gtest.h>

#include "testing/FileBytes.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

using test::Bytes;

TEST(FileStream, MissingFileAndModes) {
    kv::test::TempFolder dir{"trackfw"};
    CFileStream f;
    EXPECT_FALSE(f.Open(dir.File("missing"), FileMode::Read, true));
    // The path is kept even when opening fails, and closing a stream that is not open, twice over,
    // must do no harm.
    EXPECT_STREQ(f.GetPath(), dir.File("missing").c_str());
    f.Close();
    f.Close();

    const auto path = test::WriteFileIn(dir, "five", Bytes("hello"));
    ASSERT_TRUE(f.Open(path, FileMode::Read, true));
    EXPECT_EQ(f.GetSize(), 5);
    EXPECT_EQ(f.ReadAll(), 5);
    EXPECT_TRUE(f.IsAtEnd());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), 5), "hello");
    f.Close();

    CFileStream w;
    ASSERT_TRUE(w.Open(path, FileMode::Append, true));
    EXPECT_EQ(w.GetSize(), 0);  // only read mode measures
    EXPECT_EQ(w.Write("!!", 2), 2);
    w.Close();
    EXPECT_EQ(kv::test::ReadFileBytes(path), Bytes("hello!!"));
}

// Reads exactly count lines, even past the end of the data, where ReadLine gives empty strings.
std::vector<std::string> Lines(const std::string& content, int count) {
    kv::test::TempFolder dir{"trackfw"};
    CFileStream f;
    EXPECT_TRUE(f.Open(test::WriteFileIn(dir, "t", Bytes(content)), FileMode::Read, true));
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(f.ReadLine());
    f.Close();
    return out;
}

TEST(FileStream, ReadLine) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines("ab\r\ncd", 3), (V{"ab", "cd", ""}));
    // A line feed on its own does not end a line but stays in it, so this whole text is one line.
    EXPECT_EQ(Lines("ab\ncd\n", 2), (V{"ab\ncd\n", ""}));
    EXPECT_EQ(Lines("ab\rcd", 2), (V{"ab", "cd"}));  // a lone CR keeps the next byte
    // The length is passed because the string would otherwise stop at the zero byte, which itself
    // ends a line.
    EXPECT_EQ(Lines(std::string("ab\0cd", 5), 2), (V{"ab", "cd"}));
    EXPECT_EQ(Lines("", 2), (V{"", ""}));
}

struct Word {
    std::string word;
    bool atEnd;
    friend bool operator==(const Word&, const Word&) = default;
};
// Lets a failed comparison show the words; $ marks the one that reported the end.
std::ostream& operator<<(std::ostream& o, const Word& w) { return o << "'" << w.word << "'" << (w.atEnd ? "$" : ""); }

std::vector<Word> Words(const std::string& content, int count) {
    kv::test::TempFolder dir{"trackfw"};
    CFileStream f;
    EXPECT_TRUE(f.Open(test::WriteFileIn(dir, "t", Bytes(content)), FileMode::Read, true));
    std::vector<Word> out;
    for (int i = 0; i < count; ++i) {
        bool atEnd = false;
        std::string w = f.ReadWord(atEnd);
        out.push_back({w, atEnd});
        // Nothing is read after the end is reported, so a true flag can only be on the last word;
        // count bounds a reader that does not report it.
        if (atEnd) break;
    }
    f.Close();
    return out;
}

TEST(FileStream, ReadWord) {
    using V = std::vector<Word>;
    struct Case {
        std::string content;
        V want;
    };
    // Spaces, tabs, CR, CRLF and a zero byte end a word, a lone line feed does not. After a final
    // CRLF the end is found only by the next read, which adds an empty word, while a final lone CR
    // reports it together with its word.
    const Case cases[] = {
        {"  one two\r\n#end", {{"one", false}, {"two", false}, {"#end", true}}},
        {"a \r\n", {{"a", false}, {"", false}, {"", true}}},
        {"\tx\ty", {{"x", false}, {"y", true}}},
        {"a\nb c", {{"a\nb", false}, {"c", true}}},
        {std::string("p\0q", 3), {{"p", false}, {"q", true}}},
        {"w\rz", {{"w", false}, {"z", true}}},
        {"w\r", {{"w", true}}},
        {"", {{"", true}}},
        {"   ", {{"", true}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Words(c.content, 8), c.want) << c.content;
}

}  // namespace
}  // namespace kv::trackview
