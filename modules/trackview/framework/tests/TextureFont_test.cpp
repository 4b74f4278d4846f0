/*
 * Follows text drawing from a font file to laid out lines. LoadBytes packs the glyphs into an
 * atlas, Build turns the atlas into a table of quads, and Layout or LayoutClipped copies quads
 * from that table into a line. Each stage needs the one before it, so tests load a font from bytes
 * made in memory first. The last tests cover rectangle defaults and the generated wave texture.
 */
#include "modules/trackview/framework/TextureFont.h"

#include <gtest/gtest.h>

#include <vector>

#include "modules/trackview/framework/TextQuads.h"
#include "modules/trackview/framework/TextureSet.h"
#include "modules/trackview/tests/GlyphFile.h"

namespace kv::trackview {
namespace {

// The space is added by the loader, so a file with no glyph records still yields one glyph. Its
// width is half the height of 10, and the atlas height rounds up to the power of two 16.
TEST(TextureFont, OnlyTheHeight) {
    CTextureFont font;
    ASSERT_TRUE(font.LoadBytes(GlyphFile(10, {}), 1, 256, false));
    EXPECT_EQ(font.glyphCount, 1);
    EXPECT_EQ(font.atlasWidth, 256);
    EXPECT_EQ(font.atlasHeight, 16);
    EXPECT_EQ(font.spaceWidth, 5);
    for (int i = 0; i < 256 * 16; ++i) ASSERT_EQ(font.pixels[size_t(i)], 0);  // the space is transparent
}

TEST(TextureFont, RowsAndAtlasHeight) {
    struct Case {
        int16_t h;
        std::vector<int16_t> widths;
        int32_t maxSize;
        int32_t rows;
        int16_t atlasHeight;
    };
    // The space takes half the glyph height. In the second case 2 + 5 = 7 stays below 8 and one
    // row is enough. In the last, 6 + 123 passes 128 and no two wide glyphs fit together, so the
    // five glyphs need five rows of 13.
    const Case cases[] = {
        // Space 2 + 6 = 8 reaches the width: the second glyph opens a row.
        {4, {6}, 8, 2, 8},
        {4, {5}, 8, 1, 4},
        {32, {50, 3}, 64, 2, 64},                 // 2 x 32 = 64
        {13, {123, 123, 123, 123}, 128, 5, 128},  // 65 rounds up to 128
    };
    for (const auto& c : cases) {
        CTextureFont font;
        ASSERT_TRUE(font.LoadBytes(GlyphFile(c.h, c.widths), 1, c.maxSize, false)) << c.h;
        EXPECT_EQ(font.atlasRows, c.rows) << c.h;
        EXPECT_EQ(font.atlasHeight, c.atlasHeight) << c.h;
    }
    // A glyph that ends exactly at the right edge starts a new row.
    CTextureFont font;
    ASSERT_TRUE(font.LoadBytes(GlyphFile(4, {6}), 1, 8, false));
    EXPECT_FLOAT_EQ(font.glyphPositions[1][0], 0.0f);
    EXPECT_FLOAT_EQ(font.glyphPositions[1][1], 4.0f / 8.0f);
    // Row 4 is the first row of the second line of glyphs. The glyph is 6 wide, so texel 6 after
    // it is still empty.
    EXPECT_EQ(font.pixels[size_t(4 * 8)], 200);
    EXPECT_EQ(font.pixels[size_t(4 * 8 + 6)], 0);
}

TEST(TextureFont, RejectsMalformedFiles) {
    auto truncated = GlyphFile(4, {3, 3});
    truncated.pop_back();
    auto oddTail = GlyphFile(4, {3});
    oddTail.push_back(1);  // half a width field
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t maxSize;
    };
    // A glyph as wide as the atlas is refused because it would reach the edge even on a fresh row.
    // In the last case 20 + 30 fits in 64 but the next 30 opens a second row, and 2 x 40 = 80 is
    // over the maximum.
    const Case cases[] = {
        {"empty", {}, 64},
        {"one byte", {4}, 64},
        {"zero height", GlyphFile(0, {}), 64},
        {"negative height", GlyphFile(-3, {}), 64},
        {"zero width", GlyphFile(4, {2, 0, 2}), 64},
        {"negative width", GlyphFile(4, {-2}), 64},
        {"width of the atlas", GlyphFile(4, {64}), 64},
        {"record past the end", truncated, 64},
        {"half a record header", oddTail, 64},
        {"256 records", GlyphFile(1, std::vector<int16_t>(256, 1)), 64},
        {"atlas taller than the maximum", GlyphFile(40, {30, 30}), 64},
    };
    for (const auto& c : cases) {
        CTextureFont font;
        EXPECT_FALSE(font.LoadBytes(c.file, 4, c.maxSize, false)) << c.name;
    }
    CTextureFont full;
    // The space counts towards the limit of 256 glyphs, so 255 records are the most a file can
    // hold.
    EXPECT_TRUE(full.LoadBytes(GlyphFile(1, std::vector<int16_t>(255, 1)), 1, 512, false));
    EXPECT_EQ(full.glyphCount, 256);
}

TEST(TextureFont, TexelFormats) {
    CTextureFont white;
    ASSERT_TRUE(white.LoadBytes(GlyphFile(2, {2}, 77), 4, 16, false));
    // With four bytes a texel the colour is white and the coverage goes into alpha. The offset of
    // one texel skips the space.
    const uint8_t* t = white.pixels.get() + 1 * 4;  // space width 1
    EXPECT_EQ((std::vector<uint8_t>(t, t + 4)), (std::vector<uint8_t>{255, 255, 255, 77}));

    CTextureFont shaded;
    // The function receives the height within the glyph from 0 to 1, so the three rows get 0, 0.5
    // and 1. Only the colour follows it; alpha stays the coverage of 9.
    shaded.brightnessFunc = [](float, float y) { return y; };
    ASSERT_TRUE(shaded.LoadBytes(GlyphFile(3, {1}, 9), 4, 16, false));
    const auto row = [&](int r) { return shaded.pixels.get() + (size_t(r) * 16 + 1) * 4; };
    EXPECT_EQ(row(0)[0], 0);
    EXPECT_EQ(row(1)[0], 127);
    EXPECT_GE(row(2)[0], 254);
    EXPECT_EQ(row(2)[3], 9);
}

TEST(GlyphTable, GlyphForAndGeometry) {
    CTextureFont font;
    ASSERT_TRUE(font.LoadBytes(GlyphFile(16, {8, 4}), 1, 256, false));
    CGlyphQuadTable table;
    EXPECT_FALSE(table.Build(CTextureFont{}, {1, 0, 0}, {0, 2, 0}));
    ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 2, 0}));
    EXPECT_FLOAT_EQ(table.lineHeight, 2.0f);
    // '!' is entry 1: 8 wide in a 16 cell with up length 2 advances by 1.
    const CGlyphQuad& bang = table.GlyphFor('!');
    EXPECT_EQ(Advance(bang), (CVec3{1, 0, 0}));
    EXPECT_EQ(TopRight(bang), (CVec3{1, 2, 0}));
    // The space is 8 wide, so this glyph starts at texel 8. Its far edges lie at 7 and 15 texels,
    // one less than its width and height.
    EXPECT_FLOAT_EQ(bang.v[0].s, 8.0f / 256);
    EXPECT_FLOAT_EQ(bang.v[2].s, 8.0f / 256 + 7.0f / 256);
    EXPECT_FLOAT_EQ(bang.v[2].t, 15.0f / 16);
    // Codes without a glyph draw the space.
    for (unsigned char c : {0, 31, 35, 65, 200, 255}) EXPECT_EQ(&table.GlyphFor(c), &table.quads[0]) << int(c);
    EXPECT_EQ(&table.GlyphFor('"'), &table.quads[2]);
}

TEST(GlyphTable, ALooksUpEntry33) {
    std::vector<int16_t> widths(100, 2);
    CTextureFont font;
    ASSERT_TRUE(font.LoadBytes(GlyphFile(2, widths), 1, 1024, false));
    CGlyphQuadTable table;
    ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 1, 0}));
    // The table starts at the space, code 32, so 'A' is 65 - 32 = 33.
    EXPECT_EQ(&table.GlyphFor('A'), &table.quads[33]);
}

class TextLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every glyph as wide as the cell: advance 1 along x.
        font.SetSpaceWidth(4);
        ASSERT_TRUE(font.LoadBytes(GlyphFile(4, std::vector<int16_t>(kPrintableGlyphs, 4), 1), 1, 1024, false));
        ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 1, 0}));
    }
    CTextureFont font;
    CGlyphQuadTable table;
};

TEST_F(TextLineTest, Layout) {
    CTextLine line;
    Layout(line, "abc", table);
    EXPECT_EQ(line.charCount, 3);
    EXPECT_EQ(line.vertexCount, 12);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(line.quads[i].v[0].x, float(i));
    // The end is the top right corner of the last glyph: three advances along x and one line
    // height up.
    EXPECT_EQ(line.end, (CVec3{3, 1, 0}));
    Layout(line, "", table);
    EXPECT_EQ(line.vertexCount, 0);
    EXPECT_EQ(line.quads, nullptr);
    EXPECT_EQ(line.end, line.start);
    line.start = {5, 5, 0};
    // Null text behaves like empty text, and the start set by the caller is kept.
    Layout(line, nullptr, table);
    EXPECT_EQ(line.end, (CVec3{5, 5, 0}));
    // Windows-1252 bytes above 127 without glyphs still lay out as spaces.
    Layout(line, "\xe9\x01", table);
    EXPECT_EQ(line.end, (CVec3{7, 6, 0}));
}

TEST_F(TextLineTest, LayoutClipped) {
    CTextLine line;
    // The third glyph would end at 3, past the limit of 2.5, so it is left out whole. Slots are
    // still made for all four characters, which gives 16 vertices.
    LayoutClipped(line, "abcd", table, 0, 2.5f);
    EXPECT_EQ(line.vertexCount, 16);
    EXPECT_EQ(line.end, (CVec3{2, 1, 0}));
    EXPECT_EQ(line.quads[2].v[2].x, 0.0f);  // untouched slot
    LayoutClipped(line, "abcd", table, 0, 0.5f);
    EXPECT_EQ(line.end, line.start);
    // The quad from x 1 to 2 only touches the lower limit and is still kept. Kept quads fill the
    // slots from index 0.
    LayoutClipped(line, "abcd", table, 2, 3);
    EXPECT_FLOAT_EQ(line.quads[0].v[0].x, 1.0f);
    EXPECT_EQ(line.end, (CVec3{3, 1, 0}));
}

TEST(QuadRect, Defaults) {
    CQuadRect r(0.5f);
    EXPECT_EQ(r.z, 0.5f);
    EXPECT_EQ(r.alpha, 0.5f);
    EXPECT_EQ(r.red + r.green + r.blue + r.x1, 0.0f);
    EXPECT_EQ(r.texture, 0u);
}

TEST(WaveTexture, GoldenBytes) {
    const auto px = MakeWavePixels(32, 32, 1, 1, {1, 1, 1});
    ASSERT_EQ(px.size(), 32u * 32 * 3);
    const auto red = [&](int row, int col) { return int(px[(size_t(row) * 32 + size_t(col)) * 3]); };
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(red(0, k), 0);
        EXPECT_EQ(red(k, 0), 0);
    }
    // Along the middle row the brightness is (1 - cos) / 2 over one full turn, sampled every 45
    // degrees. At 45 degrees that is 0.146, and times 255 it truncates to 37.
    const int want[] = {0, 37, 127, 217, 254, 217, 127, 37};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(red(16, i * 4), want[i]) << i;
    // With two waves a crest is half as wide and peaks at column 8; the right half of this row
    // stays black.
    const auto two = MakeWavePixels(32, 32, 2, 1, {1, 0.5f, 0});
    for (int c = 17; c < 32; ++c) EXPECT_EQ(two[(16 * 32 + size_t(c)) * 3], 0) << c;
    EXPECT_EQ(two[(16 * 32 + 8) * 3 + 1], 127);  // green at half
    EXPECT_EQ(two[(16 * 32 + 8) * 3 + 2], 0);
    EXPECT_TRUE(MakeWavePixels(0, 4, 1, 1, {1, 1, 1}).empty());
}

}  // namespace
}  // namespace kv::trackview
