/*
 * Checks how a ZkText caption turns a record's text, alignment, style word, colour and size into a
 * layout and draw calls. The two table tests call ZkText alone and read its fields and static
 * helpers. The Caption tests paint on the fixture's canvas through a fake measurer with fixed
 * letter widths, so that breaks and offsets can be worked out by hand. The order there is
 * CreateText, SetMeasurer, any change of text or line mode, then Paint, after which LastLayout or
 * the recorded draws are compared. The last of them uses real FreeType fonts and counts pixels
 * instead.
 */
#include <gtest/gtest.h>

#include "kv/skin/transfer.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/FontLibrary.h"
#include "skin/elements/ZkText.h"
#include "skin/elements/tests/ElementsFixture.h"
#include "skin/engine/ZkElement.h"

using namespace kv;
using namespace kv::skin;
using namespace kv::skin::test;

namespace {

// Every character 6 pixels wide, lines `lineHeight` high; drawings recorded.
struct FakeMeasurer : TextMeasurer {
    // Tests may change this between captions; one caption needs the same value for its measuring
    // and its drawing.
    int32_t lineHeight = 10;
    std::vector<std::string> drawn;
    // Fonts seen by Measure, kept apart from those seen by Draw, so that a test can demand exactly
    // one drawing however often the text was measured.
    std::vector<window::FontSpec> specs;
    std::vector<window::FontSpec> drawnSpecs;
    gfx2d::SurfaceView base;  // the canvas, to record places in its coordinates
    window::TextExtent Measure(const window::FontSpec& spec, std::string_view text) override {
        specs.push_back(spec);
        // Counts bytes, so the widths hold for ASCII only: "ABC" is 18 wide. The ampersands of a
        // prefix count as well if the caller leaves them in.
        return {int32_t(text.size()) * 6, lineHeight};
    }
    void Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const window::FontSpec& spec, std::string_view text,
              gfx2d::Color) override {
        drawnSpecs.push_back(spec);
        if (base.data != nullptr) {
            // Turns the start of dst back into a place on the canvas. A view starting 21 rows down
            // and 11 pixels in lies 21 * pitch + 11 * Bpp bytes after base: the quotient by pitch
            // gives 21, the remainder over Bpp gives 11. This needs dst to be a part of base with
            // the same pitch, starting no earlier than it. Without a base the places stay relative
            // to dst.
            const ptrdiff_t at = dst.data - base.data;
            y += int32_t(at / base.pitch);
            x += int32_t(at % base.pitch) / base.Bpp();
        }
        drawn.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
};

// Font and size are fixed here because the layout tests do not depend on them; a test about sizes
// or colours changes the record before making its text.
ZkTransferBitmap CaptionRecord(const std::string& text, const std::string& alignment = {},
                               const std::string& style = {}) {
    ZkTransferBitmap b;
    b.text = text;
    b.Alignment = alignment;
    b.style = style;
    b.Font = "Arial";
    b.Size = 10;
    return b;
}

struct Caption : ElementsFixture {
    FakeMeasurer fake;
    // Callers pass temporary records that are gone before Paint, so CreateText has to take over
    // what painting needs. The measurer is held by pointer, which is sound because the fixture
    // outlives the texts of its test.
    ZkText Text(const ZkTransferBitmap& r) {
        ZkText t;
        t.CreateText(r, nullptr);
        t.SetMeasurer(&fake);
        return t;
    }
    void TearDown() override {
        // What a canvas holds as its font stays after the caption that set it, so it is dropped
        // here, lest a size from one test reach an unsized caption in the next.
        ForgetCanvasFonts();
        ElementsFixture::TearDown();
    }
};

// Gives Paint a place to draw in. The last two values are width and height, not edges: Rect(10,
// 20, 90, 30) ends at 100 across and 50 down.
struct Rect : ZkElement {
    Rect(int32_t l, int32_t t, int32_t w, int32_t h) { BLeft = l, BTop = t, BWidth = w, BHeight = h; }
};

}  // namespace

TEST(ZkTextTables, AlignmentStyleAndOrientationKeywordsGiveTheirFlags) {
    // The flags are sums: 32 for a single line or 16 for several, 0, 1 or 2 for left, centre or
    // right, and 0, 4 or 8 for top, middle or bottom. "RIGHTBOTTOM" is thus 32 + 2 + 8 = 42,
    // whatever its case. A word without a vertical part means the middle, and an unknown word such
    // as "diagonal" counts as centred both ways.
    const std::tuple<const char*, bool, int32_t> flags[] = {{"", false, 37},
                                                            {"CenterCenter", false, 37},
                                                            {"center", false, 37},
                                                            {"CenterTop", false, 33},
                                                            {"CenterBottom", false, 41},
                                                            {"LeftTop", false, 32},
                                                            {"Left", false, 36},
                                                            {"LeftBottom", false, 40},
                                                            {"RightTop", false, 34},
                                                            {"RightCenter", false, 38},
                                                            {"RIGHTBOTTOM", false, 42},
                                                            {"diagonal", false, 37},
                                                            {"LeftBottom", true, 24},
                                                            {"", true, 21}};
    for (const auto& [alignment, multi, dt] : flags) {
        ZkText t;
        t.CreateText(CaptionRecord("x", alignment), nullptr);
        // Switching after CreateText exchanges only the line flag and keeps the alignment:
        // "LeftBottom" goes from 40 to 24.
        if (multi) t.SetMultilineText(true);
        EXPECT_EQ(t.DT_Flags, dt) << alignment << (multi ? " multi" : "");
    }
    // An empty word is the normal style with weight 400, but an unknown one such as "Bold Italic",
    // with its space, gives weight 0 and no slant or line.
    const std::tuple<const char*, int32_t, int32_t, bool, bool> styles[] = {{"", 0, 400, false, false},
                                                                            {"Normal", 0, 400, false, false},
                                                                            {"BOLD", 1, 700, false, false},
                                                                            {"Italic", 2, 400, true, false},
                                                                            {"Underline", 3, 400, false, true},
                                                                            {"BoldItalic", 4, 700, true, false},
                                                                            {"BoldUnderline", 5, 700, false, true},
                                                                            {"BoldItalicUnderline", 6, 700, true, true},
                                                                            {"ItalicUnderline", 7, 400, true, true},
                                                                            {"Bold Italic", 0, 0, false, false}};
    for (const auto& [word, style, weight, italic, underline] : styles) {
        ZkText t;
        t.CreateText(CaptionRecord("x", "", word), nullptr);
        EXPECT_EQ(t.style, style) << word;
        EXPECT_EQ(t.CaptionWeight(), weight) << word;
        EXPECT_EQ(t.CaptionItalic(), italic) << word;
        EXPECT_EQ(t.CaptionUnderline(), underline) << word;
    }
    EXPECT_EQ(ZkText::OrientationOf("VERTICAL"), 1);
    EXPECT_EQ(ZkText::OrientationOf("Horizontal"), 0);
    EXPECT_EQ(ZkText::OrientationOf("sideways"), 0);
}

TEST(ZkTextTables, ColoursAndAmpersands) {
    // Short values are filled with zeros on the left to six places, and "0x" becomes "&H". Nothing
    // is refused: a lone "&" is padded as if it were a digit, and "&H0x12" comes out with a second
    // prefix.
    const std::pair<const char*, const char*> colours[] = {{"&HFF", "&H0000FF"},     {"&H123456", "&H123456"},
                                                           {"0x00FF00", "&H00FF00"}, {"", "&H000000"},
                                                           {"&", "&H00000&"},        {"&H0x12", "&H&H0x12"}};
    for (const auto& [in, out] : colours) EXPECT_EQ(ZkText::NormalizeColor(in), out) << in;
    EXPECT_EQ(ZkText::EscapeAmpersands("Rock & Roll"), "Rock && Roll");
    EXPECT_EQ(ZkText::EscapeAmpersands("&&"), "&&&&");
    // One more than the limit of 100 replacements: 100 pairs and the single rest make 201
    // characters.
    const std::string many(101, '&');
    const std::string escaped = ZkText::EscapeAmpersands(many);
    EXPECT_EQ(escaped.size(), 201u);
    EXPECT_EQ(escaped, std::string(200, '&') + "&") << "after 100 the last one stays single";

    ZkText t;
    t.CreateText(CaptionRecord("x"), nullptr);
    // SetText doubles the ampersand on the way into TText. Tests that need a particular prefix
    // text therefore assign TText directly.
    t.SetText("A&B", "0x0000FF");
    EXPECT_EQ(t.TText, "A&&B");
    EXPECT_EQ(t.TColor, "&H0000FF");
    t.SetText("C", "");
    EXPECT_EQ(t.TColor, "&H0000FF") << "an empty colour keeps the previous one";
}

// The text has to fit with the one-pixel left inset added, and the three dots count towards its
// width. For the first case a tenth character would make 1 + 60 = 61, just over 60.
TEST_F(Caption, ASingleLineIsShortenedLetterByLetterUntilItFits) {
    struct Case {
        const char* text;
        int32_t width;
        const char* shown;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", 60, "ABCDEF..."},  // 1 + 9 x 6 = 55 fits inside 60
        {"ABCDEFGHI", 60, "ABCDEFGHI"},     // fits as it is
        {"ABCDE", 10, "A..."},              // four characters in all: the loop stops, still too wide
        {"ABCD", 5, "ABCD"},                // four characters or fewer are never shortened
        {"A&&BCDEFGHIJ", 40, "A&&B..."},    // measured as shown: "A&B..." is 36 wide
    };
    for (const Case& c : cases) {
        ZkText t = Text(CaptionRecord(""));
        t.TText = c.text;
        t.Paint(GetCanvas(), Rect(0, 0, c.width, 20));
        // The layout keeps the doubled ampersand although the measured text has one, so "A&&B..."
        // is the expected value here.
        EXPECT_EQ(t.LastLayout().shown, c.shown) << c.text;
    }
}

TEST_F(Caption, PlacementFollowsTheAlignmentInsideTheInsetRectangle) {
    // The rectangle loses one pixel at the left and top and two at the right, none at the bottom.
    // "RightBottom" therefore starts at 98 - 18 = 80 across and 50 - 10 = 40 down.
    const std::tuple<const char*, const char*> rows[] = {
        {"", "ABC@45,30"},  // centred: r = (11, 21)-(98, 50); x = 11 + (87 - 18) / 2, y = 21 + (29 - 10) / 2
        {"LeftTop", "ABC@11,21"},
        {"RightBottom", "ABC@80,40"},
        {"CenterBottom", "ABC@45,40"},
        {"LeftCenter", "ABC@11,30"}};
    fake.base = GetPicture();
    for (const auto& [alignment, where] : rows) {
        fake.drawn.clear();
        ZkText t = Text(CaptionRecord("ABC", alignment));
        t.Paint(GetCanvas(), Rect(10, 20, 90, 30));
        ASSERT_EQ(fake.drawn.size(), 1u) << alignment;
        EXPECT_EQ(fake.drawn[0], where) << alignment;
    }
    // A single "&" marks a prefix character and is not shown; a doubled one shows once.
    fake.drawn.clear();
    ZkText prefix = Text(CaptionRecord("", "LeftTop"));
    // Set directly, since SetText would double the first "&" and it would no longer mark a prefix.
    prefix.TText = "&Go &&";
    prefix.Paint(GetCanvas(), Rect(10, 20, 90, 30));
    ASSERT_EQ(fake.drawn.size(), 1u);
    EXPECT_EQ(fake.drawn[0], "Go &@11,21");
}

TEST_F(Caption, AMultiLineCaptionIsCentredDownByItsOwnHeight) {
    fake.lineHeight = 13;
    ZkText t = Text(CaptionRecord("one two", "CenterCenter"));
    t.SetMultilineText(true);
    // "one two" is 42 wide; the rectangle is 37 - 1 - 2 = 34 across: two lines, 26 high.
    t.Paint(GetCanvas(), Rect(0, 100 - 51, 37, 51));
    // The inset rectangle runs from 50 to 100, so 50 - 26 = 24 pixels are free and half of them,
    // 12, go above the text: it starts at 62 and ends at 88.
    EXPECT_EQ(t.LastLayout().rect.top, 49 + 13);
    EXPECT_EQ(t.LastLayout().rect.bottom, 49 + 39);
    // A free height of 5 moves the text by rnd(2.5) = 2.
    fake.lineHeight = 10;
    // "Left" alone still means the vertical middle, and the free height is 16 - 1 - 10 = 5. The
    // half is rounded to even, so the text moves by 2, not 3.
    ZkText five = Text(CaptionRecord("one", "Left"));
    five.SetMultilineText(true);
    five.Paint(GetCanvas(), Rect(0, 0, 40, 16));
    EXPECT_EQ(five.LastLayout().rect.top, 1 + 2);
    // Bottom alignments of a multi-line caption start at the top; so does
    // every partial drawing.
    ZkText bottom = Text(CaptionRecord("one", "LeftBottom"));
    bottom.SetMultilineText(true);
    // With 49 pixels free, a text that really stood at the bottom would start at 50; the expected
    // 1 tells the two apart.
    bottom.Paint(GetCanvas(), Rect(0, 0, 40, 60));
    EXPECT_EQ(bottom.LastLayout().rect.top, 1);
    ZkText partial = Text(CaptionRecord("one", "Center"));
    partial.SetMultilineText(true);
    // The same caption through Paint would be moved down by about half of the 49 free pixels.
    partial.PartialPaint(GetCanvas(), 0, 0, 40, 60);
    EXPECT_EQ(partial.LastLayout().rect.top, 1);
}

TEST_F(Caption, AMultiLineWordWiderThanTheCaptionBreaksAtItsRightEdge) {
    // 40 across: lines of up to 37 pixels, six characters; ten pixels a line.
    struct Case {
        const char* text;
        int32_t height;
        std::vector<std::string> lines;
    };
    // A long word starts on a line of its own, so "go" stays alone although there is room behind
    // it. In the last case 14 pixels of height hold one line of ten, and "ABC..." is the longest
    // form within 37: six characters, 36 pixels.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", 40, {"ABCDEF@1,1", "GHIJKL@1,11", "MNOP@1,21"}},
        {"go /tmp/abcdefghij", 50, {"go@1,1", "/tmp/a@1,11", "bcdefg@1,21", "hij@1,31"}},
        {"ab cd", 40, {"ab cd@1,1"}},
        // One line high: the broken word is shortened until it is one line.
        {"ABCDEFGHIJKLMNOP", 15, {"ABC...@1,1"}},
    };
    fake.base = GetPicture();
    for (const Case& c : cases) {
        fake.drawn.clear();
        ZkText t = Text(CaptionRecord(c.text, "LeftTop"));
        t.SetMultilineText(true);
        t.Paint(GetCanvas(), Rect(0, 0, 40, c.height));
        EXPECT_EQ(fake.drawn, c.lines) << c.text;
    }
}

TEST_F(Caption, TheCanvasHoldsWholePixelSizesAndKeepsThemForTheNextCaption) {
    // The sizes do not follow one ratio: 10 gives 12 while 12 gives 16. The huge one is capped at
    // 1000 and has to stay last, because the unsized caption below expects to find it on the
    // canvas.
    const std::pair<int32_t, int32_t> sizes[] = {{10, 12}, {12, 16}, {8, 11}, {100000, 1000}};
    for (const auto& [points, pixels] : sizes) {
        ZkTransferBitmap r = CaptionRecord("x");
        r.Size = points;
        ZkText t = Text(r);
        t.Paint(GetCanvas(), Rect(0, 0, 50, 20));
        EXPECT_EQ(CanvasFontOf(GetCanvas()).pixels, pixels) << points;
        // The size handed to the measurer must convert back to the pixels the canvas holds, or
        // text would be measured at another size than the canvas states.
        EXPECT_EQ(window::FontLibrary::PixelSize(fake.specs.back().pointSize), pixels) << points;
    }
    ZkTransferBitmap r = CaptionRecord("x");
    // Neither a size nor a font name replaces what the canvas holds, so both come from the last
    // caption of the loop.
    r.Size = 0;
    r.Font = "";
    ZkText unsized = Text(r);
    unsized.Paint(GetCanvas(), Rect(0, 0, 50, 20));
    EXPECT_EQ(CanvasFontOf(GetCanvas()).pixels, 1000) << "size 0 draws at what the canvas holds";
    EXPECT_EQ(CanvasFontOf(GetCanvas()).name, "Arial");
}

TEST_F(Caption, TheStyleWordGivesTheDrawnFontItsWeightSlantAndUnderline) {
    struct Case {
        const char* style;
        bool bold, italic, underline;
    };
    const Case cases[] = {{"Normal", false, false, false},
                          {"Bold", true, false, false},
                          {"Italic", false, true, false},
                          {"Underline", false, false, true},
                          {"BoldItalic", true, true, false},
                          {"BoldUnderline", true, false, true},
                          {"BoldItalicUnderline", true, true, true},
                          {"ItalicUnderline", false, true, true}};
    for (const Case& c : cases) {
        fake.drawnSpecs.clear();
        ZkText t = Text(CaptionRecord("Hi", "Left", c.style));
        t.Paint(GetCanvas(), Rect(0, 0, 80, 20));
        // Stops the test before back() is called on an empty list.
        ASSERT_EQ(fake.drawnSpecs.size(), 1u) << c.style;
        const window::FontSpec& spec = fake.drawnSpecs.back();
        EXPECT_EQ(spec.bold, c.bold) << c.style;
        EXPECT_EQ(spec.italic, c.italic) << c.style;
        EXPECT_EQ(spec.underline, c.underline) << c.style;
    }
}

TEST_F(Caption, FreeTypeDrawsTheCaptionInItsColourInsideItsRectangleOnly) {
    window::FontLibrary fonts;
    FontLibraryMeasurer measurer(fonts);
    ZkTransferBitmap r = CaptionRecord("HH", "Center");
    // Green reads the same with red and blue exchanged, so the check does not depend on the
    // channel order of the colour text.
    r.Color = "&H00FF00";  // green
    r.Size = 12;
    ZkText t;
    t.CreateText(r, nullptr);
    t.SetMeasurer(&measurer);
    const auto v = GetPicture();
    // Black under the text makes any non-zero colour ink; RgbAt leaves out the alpha.
    gfx2d::Fill(v, v.GetBounds(), 0xFF000000);
    t.Paint(GetCanvas(), Rect(20, 10, 60, 40));
    int32_t lit = 0, outside = 0;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint32_t c = RgbAt(v, x, y);
            if (c == 0) continue;
            // The inset rectangle again: 20 + 1 to 80 - 2 across, 10 + 1 to 50 down, the far edges
            // excluded.
            const bool inside = x >= 21 && x < 78 && y >= 11 && y < 50;
            (inside ? lit : outside) += 1;
            // Smoothed glyph edges may be darker green, so only red and blue are required to be
            // zero.
            EXPECT_EQ(c & 0xFF00FF, 0u) << "only green at " << x << "," << y;
        }
    // Without this a caption that drew nothing would pass the checks on colour and place.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
    const window::TextExtent e = fonts.Measure(window::FontSpec{"Arial", 12}, "HH");
    EXPECT_EQ(e.height > 0, true);
    // The glyphs are centred: as much ink left of the middle as right of it.
    int32_t left = 0, right = 0;
    for (int32_t y = 11; y < 50; ++y)
        for (int32_t x = 21; x < 78; ++x)
            if (RgbAt(v, x, y) != 0) (x < 49 ? left : right) += 1;
    // Glyph shapes and whole-pixel placing keep the halves from matching exactly, so they may
    // differ by a quarter of all ink plus two pixels.
    EXPECT_NEAR(left, right, (left + right) / 4 + 2);
}
