// The lettering control over a two-letter fixture font: letters, colour,
// bend, undo, the lettering file and the exported picture.
#include "activex/tag/TagControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/BmpFile.h"

namespace kv::tag {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kKey = 0xFF00FF;

class TagTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kv_tag_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        // "A": a white bar in columns 1 and 2; "B": white above, grey below,
        // nothing in its last column. The A file is named in lower case.
        kv::test::WriteBmp(dir_ / "font" / "a.bmp", 4, 8,
                           [](int32_t x, int32_t) { return x == 1 || x == 2 ? 0xFFFFFFu : kKey; });
        kv::test::WriteBmp(dir_ / "font" / "B.bmp", 4, 8,
                           [](int32_t x, int32_t y) { return x == 3 ? kKey : (y < 4 ? 0xFFFFFFu : 0x808080u); });
        tag_.SetMaxLetters(3);
        tag_.SetTransparentColor(kKey);
        tag_.SetDrawHeight(8);
        tag_.SetDrawWidth(16);
        tag_.Initialize();
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Letter(char c) const { return (dir_ / "font" / (std::string(1, c) + ".bmp")).string(); }
    void Type(const std::string& text) {
        for (char c : text)
            tag_.InsertLetter(Letter(c), static_cast<std::int32_t>(tag_.LetterCount()), std::string(1, c));
    }

    fs::path dir_;
    TagControl tag_;
};

TEST_F(TagTest, LettersAreKeyedTintedAndLaidOutSideBySide) {
    Type("AB");
    EXPECT_EQ(tag_.Text(), "AB");
    ASSERT_EQ(tag_.PictureWidth(), 16);
    struct Case {
        int32_t x, y;
        std::uint32_t colour;
    };
    for (const Case c : {Case{0, 0, kKey}, Case{1, 0, 0xFFFFFF}, Case{3, 7, kKey}, Case{4, 0, 0xFFFFFF},
                         Case{4, 7, 0x808080}, Case{7, 0, kKey}, Case{8, 0, kKey}}) {
        EXPECT_EQ(tag_.PixelAt(c.x, c.y), c.colour) << c.x << "," << c.y;
    }
    tag_.SetColor(0xFF0000);
    EXPECT_EQ(tag_.PixelAt(1, 0), 0xFF0000u);
    EXPECT_EQ(tag_.PixelAt(4, 7), 0x800000u);
    EXPECT_EQ(tag_.PixelAt(0, 0), kKey);
    // Insert at 0 goes first; past the end appends; the limit holds.
    tag_.InsertLetter(Letter('B'), 0, "B");
    EXPECT_EQ(tag_.Text(), "BAB");
    tag_.InsertLetter(Letter('A'), 99, "A");
    EXPECT_EQ(tag_.Text(), "BAB");
    tag_.RemoveLetter(99);  // the last
    EXPECT_EQ(tag_.Text(), "BA");
    tag_.RemoveLetter(0);
    EXPECT_EQ(tag_.Text(), "A");
}

TEST_F(TagTest, MissingLettersShowNothing) {
    tag_.InsertLetter(Letter('Z'), 0, "Z");
    EXPECT_EQ(tag_.Text(), "Z");
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(tag_.PixelAt(x, 3), kKey);
    EXPECT_EQ(TagControl::FindLetterFile(Letter('a')), (dir_ / "font" / "a.bmp").string());
    EXPECT_EQ(TagControl::FindLetterFile(Letter('b')), (dir_ / "font" / "B.bmp").string());
    EXPECT_EQ(TagControl::FindLetterFile((dir_ / "none" / "A.bmp").string()), "");
}

TEST_F(TagTest, BendSinksTheMiddleColumns) {
    tag_.SetDrawHeight(16);
    tag_.Initialize();
    Type("BB");  // 16 columns wide at height 16
    EXPECT_EQ(tag_.PixelAt(5, 0), 0xFFFFFFu);
    tag_.Distort(1);
    // Up to 2 rows (an eighth of the height) in the middle, none at the ends.
    EXPECT_EQ(tag_.PixelAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(tag_.PixelAt(5, 0), kKey);
    EXPECT_EQ(tag_.PixelAt(5, 1), kKey);
    EXPECT_EQ(tag_.PixelAt(5, 2), 0xFFFFFFu);
    EXPECT_EQ(tag_.PixelAt(5, 9), 0xFFFFFFu);  // white now reaches two rows lower
    EXPECT_EQ(tag_.PixelAt(5, 10), 0x808080u);
    tag_.Distort(0);
    EXPECT_EQ(tag_.PixelAt(5, 0), 0xFFFFFFu);
}

TEST_F(TagTest, UndoAndRedoKeepThirtyTwoSteps) {
    Type("A");
    tag_.SetColor(0x00FF00);
    tag_.Undo();
    EXPECT_EQ(tag_.Colour(), 0xFFFFFFu);
    tag_.Undo();
    EXPECT_EQ(tag_.Text(), "");
    tag_.Redo();
    tag_.Redo();
    EXPECT_EQ(tag_.Text(), "A");
    EXPECT_EQ(tag_.Colour(), 0x00FF00u);
    tag_.Redo();  // nothing left
    for (std::uint32_t i = 0; i < 40; ++i) tag_.SetColor(i);
    int undone = 0;
    while (tag_.Colour() != 0x00FF00u && undone < 100) {
        tag_.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100) << "the oldest steps are gone";
    EXPECT_EQ(tag_.Colour(), 39u - 32u);
    // A new change after an undo drops what could be redone.
    tag_.SetColor(0x123456);
    tag_.Redo();
    EXPECT_EQ(tag_.Colour(), 0x123456u);
}

TEST_F(TagTest, LetteringFileRoundTrip) {
    Type("AB");
    tag_.SetColor(0x00FF80);
    tag_.Distort(1);
    const fs::path file = dir_ / "saved.tag";
    tag_.SaveTag(file.string(), "my-tag");
    TagControl other;
    other.SetMaxLetters(3);
    other.SetTransparentColor(kKey);
    other.SetDrawHeight(8);
    other.SetDrawWidth(16);
    other.Initialize();
    EXPECT_EQ(other.LoadTag(file.string()), "AB");
    EXPECT_EQ(other.Colour(), 0x00FF80u);
    EXPECT_EQ(other.Distortion(), 1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(other.PixelAt(x, y), tag_.PixelAt(x, y)) << x << "," << y;
    // Refused files change nothing.
    std::ofstream(dir_ / "v2.tag") << "<lettering version=\"2\"><letter text=\"B\"/></lettering>";
    std::ofstream(dir_ / "broken.tag") << "<lettering version=\"1\"";
    for (const char* bad : {"v2.tag", "broken.tag", "missing.tag"}) {
        EXPECT_EQ(other.LoadTag((dir_ / bad).string()), "") << bad;
        EXPECT_EQ(other.Text(), "AB");
    }
    // Undo goes back before the load.
    other.Undo();
    EXPECT_EQ(other.Text(), "");
}

std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TagTest, ExportWritesATwentyFourBitPicture) {
    Type("AB");
    tag_.SetColor(0x0080FF);
    tag_.Distort(1);
    const fs::path file = dir_ / "out.bmp";
    ASSERT_TRUE(tag_.Export(0, 0, 16, 8, file.string()));
    const auto bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 54u + 48u * 8u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[28], 24);
    // Golden: the picture row by row (rows are stored bottom up); the
    // middle columns have sunk by one row.
    std::string rows;
    for (int32_t y = 0; y < 8; ++y) {
        const unsigned char* row = bytes.data() + 54 + (7 - y) * 48;
        for (int32_t x = 0; x < 16; ++x) {
            const std::uint32_t c =
                std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
            rows += c == kKey ? '.' : (c == 0x0080FF ? '#' : (c == 0x004080 ? '+' : '?'));
        }
        rows += '\n';
    }
    EXPECT_EQ(rows,
              ".#....#.........\n"
              ".##.###.........\n"
              ".##.###.........\n"
              ".##.###.........\n"
              ".##.##+.........\n"
              ".##.+++.........\n"
              ".##.+++.........\n"
              ".##.+++.........\n");
    // A smaller copy, and sizes that make no picture.
    ASSERT_TRUE(tag_.Export(0, 0, 8, 4, (dir_ / "mini.bmp").string()));
    EXPECT_EQ(fs::file_size(dir_ / "mini.bmp"), 54u + 24u * 4u);
    EXPECT_FALSE(tag_.Export(0, 0, 0, 4, (dir_ / "none.bmp").string()));
    EXPECT_FALSE(fs::exists(dir_ / "none.bmp"));
    EXPECT_FALSE(tag_.Export(0, 0, 8, 4, (dir_ / "no" / "such" / "x.bmp").string()));
}

}  // namespace
}  // namespace kv::tag
