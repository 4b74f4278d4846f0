// The frame-rate text: the bitmap font compiled into the module and the
// text image it is rendered into.
#include "modules/animator/BitmapFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/GoldenFile.h"

namespace kv::animator {
namespace {

TEST(BitmapFont, TheModulesFontIsThirteenRowsWithEveryGlyph) {
    const CBitmapFont& f = StdFont();
    EXPECT_EQ(f.Height(), 13);
    EXPECT_EQ(f.GlyphCount(), 223);
    ASSERT_NE(f.GlyphFor('2'), nullptr);
    EXPECT_GT(f.GlyphFor('2')->width, 0);
    EXPECT_EQ(f.GlyphFor(' '), nullptr);
    EXPECT_EQ(f.GlyphFor(256), nullptr);
}

TEST(BitmapFont, ATruncatedFontLoadsNothing) {
    std::vector<std::uint8_t> whole = {1, 0};  // height 1, 223 glyphs of width 1
    for (int i = 0; i < 223; ++i) whole.insert(whole.end(), {1, 0, 255});
    CBitmapFont f;
    ASSERT_TRUE(f.Load(whole));
    EXPECT_EQ(f.GlyphCount(), 223);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}, whole.size() - 1}) {
        CBitmapFont g;
        EXPECT_FALSE(g.Load(std::span(whole).first(cut))) << cut;
        EXPECT_EQ(g.GlyphCount(), 0);
    }
}

int SetPixelsInRows(const CPicture& p, int fromRow, int toRow) {
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < p.Width(); ++x) n += p.Pixels()[std::size_t(y * p.RowSize() + x * 2 + 1)] != 0;
    return n;
}

TEST(TextImage, TheRateTextFillsTheUpperRowsOfItsStrip) {
    CTextImage image(StdFont(), 100);
    image.Render("25.00 FPS");
    const CPicture& p = image.Picture();
    EXPECT_EQ(p.Width(), 101);
    EXPECT_EQ(p.Height(), 27);
    EXPECT_EQ(p.BytesPerPixel(), 2);
    EXPECT_EQ(p.RowSize(), 204);
    EXPECT_GT(SetPixelsInRows(p, 14, 27), 50);
    EXPECT_EQ(SetPixelsInRows(p, 0, 14), 0);
    // Luminance and alpha are the glyph's byte.
    for (std::size_t i = 0; i < p.Pixels().size(); i += 2) {
        if (i % std::size_t(p.RowSize()) < 202) {
            ASSERT_EQ(p.Pixels()[i], p.Pixels()[i + 1]);
        }
    }

    const std::vector<std::uint8_t> rate(p.Pixels().begin(), p.Pixels().end());
    image.Render("25\xE9.00\x01 FPS");  // codes from 128 and control codes are skipped
    EXPECT_EQ(std::vector<std::uint8_t>(p.Pixels().begin(), p.Pixels().end()), rate);
    image.Render("0.00 FPS");
    EXPECT_NE(std::vector<std::uint8_t>(p.Pixels().begin(), p.Pixels().end()), rate);
}

// The rate text as drawn, against its golden picture (a grey map of the
// alpha channel, top row first): the font is rendered at build time from
// the same font file every run.
TEST(TextImage, TheRateTextMatchesItsGoldenPicture) {
    CTextImage image(StdFont(), 100);
    image.Render("25.00 FPS");
    const CPicture& p = image.Picture();
    std::string pgm = "P5\n" + std::to_string(p.Width()) + " " + std::to_string(p.Height()) + "\n255\n";
    for (int y = p.Height() - 1; y >= 0; --y)
        for (int x = 0; x < p.Width(); ++x) pgm += char(p.Pixels()[std::size_t(y * p.RowSize() + x * 2 + 1)]);
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_ANIMATOR_TEST_DATA) + "/rate_25fps.pgm", pgm));
}

TEST(TextImage, ALongTextStopsAtTheStripsEdge) {
    CTextImage image(StdFont(), 100);
    image.Render("888888888888888888888888888888");
    const CPicture& p = image.Picture();
    // Column 100 is the last written; the row padding stays clear.
    int last = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int b = 202; b < p.RowSize(); ++b) last += p.Pixels()[std::size_t(y * p.RowSize() + b)];
    EXPECT_EQ(last, 0);
}

}  // namespace
}  // namespace kv::animator
