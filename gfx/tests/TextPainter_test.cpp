/*
 * Draws with small fonts and brushes whose results can be worked out by hand, then checks sizes,
 * selection spans and single pixels. The text tests share a fixture that writes a font file into a
 * temporary folder and loads it; each test then hands the font to a painter, sets styles and
 * alignment, and draws into a picture filled with one colour. Rects and clips include their right
 * and bottom edges, which the expected pixels depend on. The last test compares one picture
 * holding several texts with a stored bitmap.
 */
#include "gfx/picturekit/TextPainter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "gfx/picturekit/Brush.h"
#include "gfx/tests/PictureTestKit.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

using test::MakePicture;
using test::PixelOf;
using test::WholeOf;

constexpr int32_t kLineHeight = 3;

// Glyph widths: 'W' 4, 'i' 1, every other glyph 2. Glyph coverage is
// coverage(code, column), the same in every row.
int32_t WidthOf(int code) { return code == 'W' ? 4 : code == 'i' ? 1 : 2; }

struct Fonts : ::testing::Test {
    kv::test::TempFolder folder{"textpainter"};
    BitmapFont font;

    // Builds the font file in memory: the line height, then for each code from kFirstCode to 255
    // its width and its coverage bytes, row by row. Each of these numbers is followed by a zero
    // byte. A failed ASSERT in here leaves only this helper, so the calling test would carry on
    // with an unloaded font.
    void LoadFont(const std::function<uint8_t(int, int32_t)>& coverage = [](int, int32_t) { return 255; }) {
        std::vector<uint8_t> f{kLineHeight, 0};
        for (int code = BitmapFont::kFirstCode; code <= 255; ++code) {
            const int32_t w = WidthOf(code);
            f.push_back(uint8_t(w));
            f.push_back(0);
            for (int32_t y = 0; y < kLineHeight; ++y)
                for (int32_t x = 0; x < w; ++x) f.push_back(coverage(code, x));
        }
        const auto path = folder.Path() / "t.fnt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
        ASSERT_TRUE(font.Load(path.c_str()));
    }
};

TEST_F(Fonts, MeasureCountsSpacingAfterAGlyphWhenAnythingFollows) {
    LoadFont();
    TextPainter t;
    EXPECT_EQ(t.MeasureText("AB"), (Point{0, 0})) << "no font";
    t.SetFont(&font);
    struct Case {
        const char* text;
        int32_t spacing;
        Point size;
        // MeasureLine treats the text as one line: the line feed adds no width and does not start
        // again at 0, so "A\nBC" with spacing 3 gives 12, while MeasureText takes the widest line,
        // 7.
        int32_t line;
    };
    // Negative spacing pulls glyphs together, so "AB" is 3 wide, but a lone "A" stays 2 because
    // nothing follows it. Empty text has no height, whereas two codes that add no width still take
    // one line height.
    const Case cases[] = {
        {"AB", -1, {2 + 2 - 1, kLineHeight}, 3},
        {"A", -1, {2, kLineHeight}, 2},
        // The spacing after A counts: a line feed follows it.
        {"A\nBC", 3, {std::max(2 + 3, 2 + 3 + 2), 2 * kLineHeight}, 2 + 3 + 2 + 3 + 2},
        {"W\nA", 3, {4 + 3, 2 * kLineHeight}, 4 + 3 + 2},
        {"A B", 1, {2 + 1 + font.SpaceWidth() + 2, kLineHeight}, 2 + 1 + 1 + 2},
        {"", 1, {0, 0}, 0},
        {"\x01\x02", 0, {0, kLineHeight}, 0},
    };
    for (const Case& c : cases) {
        // The painter already holds the font's address, so each case relies on it reading the new
        // spacing from there.
        font.SetSpacing(c.spacing);
        EXPECT_EQ(t.MeasureText(c.text), c.size) << c.text;
        EXPECT_EQ(t.MeasureLine(c.text), c.line) << c.text;
    }
}

TEST_F(Fonts, SelectionSpans) {
    LoadFont();
    font.SetSpacing(1);
    TextPainter t;
    t.SetFont(&font);
    struct Case {
        int32_t from, to;
        int32_t start, end;
    };
    // Each glyph advances 2 + 1 = 3. A span's end includes the spacing after the last selected
    // glyph if more text follows, so 1 to 3 covers 3 to 9, while the full width drops the final
    // spacing and ends at 11.
    const Case cases[] = {
        {2, 0, 0, 2 + 1 + 2 + 1},  // reversed: exchanged
        {1, 3, 3, 3 + 3 + 3},      //
        {0, 99, 0, 4 * 3 - 1},     // an end never reached: the full width
        {2, 2, 6, 6},              //
    };
    for (const Case& c : cases) {
        t.SetSelection(c.from, c.to);
        int32_t start = 0, end = 0;
        EXPECT_EQ(t.GetSelectionSpan("ABCD", start, end), c.start);
        EXPECT_EQ(start, c.start) << c.from << "," << c.to;
        EXPECT_EQ(end, c.end) << c.from << "," << c.to;
    }
    // Empty text returns 0 although both outputs become -1, so the return value alone does not
    // tell it from a span starting at 0. Starting from 0 shows that the call wrote the -1s.
    int32_t start = 0, end = 0;
    EXPECT_EQ(t.GetSelectionSpan("", start, end), 0);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST_F(Fonts, CentredTextWiderThanItsRectIsCutAtTheLeftEdge) {
    // Columns of W carry coverage 60, 120, 180, 255.
    LoadFont([](int code, int32_t x) { return code == 'W' ? uint8_t(x == 3 ? 255 : 60 * (x + 1)) : 255; });
    TextPainter t;
    t.SetFont(&font);
    t.SetStyle(0, PaintStyle::OfRgb(0xFFFFFF));
    t.SetAlignment(1, 4);
    Picture target;
    MakePicture(target, 20, 10, 0);
    // "WW" is 8 wide in a 4-wide rect: it starts 2 left of the rect.
    t.DrawText("WW", Rect{5, 2, 8, 6}, WholeOf(target));
    // The text starts at 5 + (4 - 8) / 2 = 3, so pixel x shows text column x - 3: pixel 5 gets
    // column 2 of the first W and pixel 7 column 0 of the second. White on black makes each
    // channel equal to the coverage.
    EXPECT_EQ(PixelOf(target, 4, 2), 0u) << "left of the rect";
    EXPECT_EQ(PixelOf(target, 5, 2), 180u * 0x010101u) << "the first visible column of the cut glyph";
    EXPECT_EQ(PixelOf(target, 6, 2), 255u * 0x010101u);
    EXPECT_EQ(PixelOf(target, 7, 2), 60u * 0x010101u) << "the second W";
    EXPECT_EQ(PixelOf(target, 8, 2), 120u * 0x010101u);
    EXPECT_EQ(PixelOf(target, 9, 2), 0u) << "right of the rect";
}

TEST_F(Fonts, LinesCutAtTheTopKeepTheirPlace) {
    LoadFont();
    TextPainter t;
    t.SetFont(&font);
    t.SetStyle(0, PaintStyle::OfRgb(0x0000FF));
    t.SetAlignment(0, 4);
    Picture target;
    MakePicture(target, 10, 12, 0);
    DrawContext context = WholeOf(target);
    // The first line covers rows 2 to 4 and keeps only row 4; the second covers rows 5 to 7. If
    // the cut line were moved down to the clip instead, the second would cover rows 7 to 9 and the
    // check that row 8 is black would fail.
    context.clip = Rect{0, 4, 9, 11};
    // The first line's true top is row 2; the clip starts at row 4.
    t.DrawText("A\nB", Rect{0, 2, 9, 11}, context);
    EXPECT_EQ(PixelOf(target, 0, 3), 0u);
    EXPECT_EQ(PixelOf(target, 0, 4), 0x0000FFu) << "the last row of the first line";
    EXPECT_EQ(PixelOf(target, 0, 5), 0x0000FFu) << "second line one line height below the first's true top";
    EXPECT_EQ(PixelOf(target, 0, 7), 0x0000FFu);
    EXPECT_EQ(PixelOf(target, 0, 8), 0u);
}

TEST_F(Fonts, TexturedTextTilesFromTheOffset) {
    LoadFont();
    Picture texture;
    ASSERT_TRUE(texture.Create(Point{5, 1}, 3, true));
    // Column x holds 10 * (x + 1), so a drawn value names the texture column it came from. The
    // style's own colour is black, so it cannot be mistaken for the texture.
    test::Paint(texture, [](int32_t x, int32_t) { return uint32_t(10 * (x + 1)); });
    PaintStyle style = PaintStyle::OfRgb(0);
    style.picture = &texture;
    style.usePicture = true;
    // A negative offset wraps round the 5-pixel width: -3 + 5 = 2, and column 2 holds 30.
    style.offset = Point{-3, 0};
    TextPainter t;
    t.SetFont(&font);
    t.SetStyle(0, style);
    t.SetAlignment(0, 4);
    Picture target;
    MakePicture(target, 10, 5, 0);
    t.DrawText("A", Rect{1, 1, 8, 4}, WholeOf(target));
    EXPECT_EQ(PixelOf(target, 1, 1), 30u) << "texture column width - 3 at the rect's left edge";
    EXPECT_EQ(PixelOf(target, 2, 1), 40u);
}

TEST(Brush, FramesLinesAndPixels) {
    Picture target;
    MakePicture(target, 20, 20, 0);
    Brush brush(PaintStyle::OfRgb(0xFFFFFF));
    DrawContext context = WholeOf(target);
    context.clip = Rect{0, 0, 9, 19};
    // Half outside the clip: only the top, bottom and left edges lie inside.
    brush.FrameRect(context, Rect{12, 15, 5, 2});
    EXPECT_EQ(PixelOf(target, 5, 8), 0xFFFFFFu) << "left edge";
    EXPECT_EQ(PixelOf(target, 9, 2), 0xFFFFFFu) << "top edge up to the clip";
    EXPECT_EQ(PixelOf(target, 7, 15), 0xFFFFFFu) << "bottom edge";
    EXPECT_EQ(PixelOf(target, 10, 2), 0u);
    // Column 9 is the clip's last column. Framing the already clipped rect would paint a false
    // right edge here.
    EXPECT_EQ(PixelOf(target, 9, 8), 0u) << "the right edge was moved by the clip: not drawn";

    MakePicture(target, 200, 3, 0);
    DrawContext narrow = WholeOf(target);
    narrow.clip = Rect{0, 0, 9, 2};
    brush.MoveTo(Point{0, 1});
    brush.LineTo(narrow, Point{99, 1});
    int32_t written = 0;
    // The whole 200-pixel row is scanned so that writes beyond the clip would be counted too;
    // columns 0 to 9 give 10.
    for (int32_t x = 0; x < 200; ++x) written += PixelOf(target, x, 1) != 0;
    EXPECT_EQ(written, 10);
    brush.LineTo(narrow, Point{5, 2});
    // The point lies inside the clip, so it stays black because of the slope and not because of
    // clipping.
    EXPECT_EQ(PixelOf(target, 5, 2), 0u) << "a diagonal draws nothing";
    EXPECT_EQ(brush.GetPosition(), (Point{5, 2})) << "and moves the position";

    MakePicture(target, 20, 20, 0);
    DrawContext shifted = WholeOf(target);
    shifted.origin = Point{5, 5};
    brush.SetPixel(shifted, Point{3, 4});
    EXPECT_EQ(PixelOf(target, 8, 9), 0xFFFFFFu);
}

TEST_F(Fonts, GoldenText) {
    // The widest glyph, W, has columns 120, 165, 210 and 255, so the ramp just fits a byte without
    // wrapping.
    LoadFont([](int code, int32_t x) { return uint8_t(code == 'i' ? 255 : 120 + 45 * x); });
    font.SetSpacing(1);
    kv::test::TempFolder scratch{"text-golden"};
    Picture target;
    MakePicture(target, 40, 24, 0x102030);
    TextPainter t;
    t.SetFont(&font);
    t.SetStyle(0, PaintStyle::OfRgb(0xF0F0F0));
    t.SetStyle(1, PaintStyle::OfRgb(0x000000));
    t.SetStyle(3, PaintStyle::OfRgb(0x3070C0));
    t.SetSelection(1, 3);
    DrawContext context = WholeOf(target);
    t.SetAlignment(0, 4);
    t.DrawText("Wave\nedit i", Rect{1, 1, 38, 10}, context);
    // Equal ends select nothing, so the selection made for the first text does not carry over to
    // the next two.
    t.SetSelection(0, 0);
    t.SetAlignment(1, 1);
    t.DrawText("centred", Rect{0, 12, 39, 17}, context);
    t.SetAlignment(2, 5);
    t.DrawText("Right", Rect{0, 12, 39, 23}, context);
    EXPECT_TRUE(test::MatchesGoldenBmp(target, "text.bmp", scratch.Path()));
}

}  // namespace
}  // namespace kv::gfx
