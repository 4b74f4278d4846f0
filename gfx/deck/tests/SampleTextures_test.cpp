// The sample blocks' colour files, texture tinting and textured blocks.
#include "gfx/deck/SampleTextures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "testing/BmpFile.h"
#include "testing/GoldenFile.h"
#include "testing/TempFolder.h"

namespace kv::gfx::deck {
namespace {

// A 24-bit picture, top row first, whose pixel (x, y) is colour(x, y) (0xRRGGBB).
template <class F>
gfx2d::Surface Texture(int32_t w, int32_t h, F colour) {
    gfx2d::Surface s(w, h, gfx2d::PixelFormat::Bgr24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) s.View().SetPixel(x, y, 0xFF000000u | colour(x, y));
    return s;
}

PairColours Grey(uint8_t v) {
    PairColours c;
    for (auto& f : c.face) f = {v, v, v};
    return c;
}

TEST(SampleColours, ValueLinesAreDecimalIntegersAsTheirLowByte) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"300", 44}, {"no digits", 0}, {"", 0},      {"  12abc", 12},
        {"+7", 7},   {"-1", 255},      {"255", 255}, {"99999999999999", 255}};
    for (const auto& [line, value] : cases) EXPECT_EQ(ColourValue(line), value) << line;
}

TEST(SampleColours, TwelveLinesAColourAndMissingLinesReadAsZero) {
    const std::string text =
        "face\r\n10\r\n20\r\n30\r\nlight\r\n40\r\n50\r\n60\r\nshadow\r\n70\r\n80\r\n90\r\n"
        "face 2\r\n300\r\n";
    const PairColours c = ReadColourText(text, 2);
    EXPECT_EQ(c.face[0].red, 10);
    EXPECT_EQ(c.face[0].green, 20);
    EXPECT_EQ(c.face[0].blue, 30);
    EXPECT_EQ(c.topLeft[0].blue, 60);
    EXPECT_EQ(c.bottomRight[0].red, 70);
    EXPECT_EQ(c.face[1].red, 44);
    EXPECT_EQ(c.face[1].green, 0);
    EXPECT_EQ(c.bottomRight[1].blue, 0);
    // More colours than a pair holds read its 20; none and negative counts read none.
    const PairColours many = ReadColourText(text, 1000);
    EXPECT_EQ(many.face[0].red, 10);
    EXPECT_EQ(ReadColourText(text, -3).face[0].red, 0);
    kv::test::TempFolder folder("deck-colours");
    EXPECT_FALSE(ReadColourFile(folder.Path() / "missing.txt", 1));
    std::ofstream(folder.Path() / "short.txt") << "label\n77";
    const auto file = ReadColourFile(folder.Path() / "short.txt", 3);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->face[0].red, 77);
    EXPECT_EQ(file->face[2].red, 0);
}

TEST(SampleTextures, TintTable) {
    const struct {
        uint8_t c, f;
        int32_t contrast, brightness;
        uint8_t t;
    } cases[] = {
        {128, 200, 100, 0, 200},   // identity contrast, v 128: the face itself
        {64, 200, 100, 0, 100},    // v 64: half the face
        {255, 0, 100, 0, 253},     // above 128 toward white
        {128, 200, 50, 0, 0},      // contrast 50 doubles: 256 wraps to 0
        {100, 255, 100, 28, 255},  // brightness added: v 128
        {10, 200, 100, -20, 250},  // v -10 wraps to 246: 200 + 55 * 118 / 128
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tint(c.c, c.f, float(c.contrast) * 0.01f, c.brightness), c.t)
            << int(c.c) << " " << int(c.f) << " " << c.contrast << " " << c.brightness;
}

TEST(SampleTextures, RefusesPicturesLowerThanTheCanvasAndContrastZero) {
    const auto tex = Texture(8, 10, [](int32_t, int32_t) { return 0x808080u; });
    EXPECT_FALSE(MakeTextures(tex, 11, Grey(128), 1, 0, 100));
    EXPECT_FALSE(MakeTextures(tex, 10, Grey(128), 1, 0, 0));
    EXPECT_FALSE(MakeTextures(tex, 0, Grey(128), 1, 0, 100));
    EXPECT_FALSE(MakeTextures(gfx2d::Surface(8, 10, gfx2d::PixelFormat::Bgra32), 10, Grey(128), 1, 0, 100));
    const auto made = MakeTextures(tex, 10, Grey(128), 25, 0, 100);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->byColour.size(), 20u);
}

TEST(SampleTextures, TheCanvasRowsAreShadedAndEveryColourTinted) {
    // Grey 128 at contrast 100 tinted by a face of 248: 248 * v / 128.
    const auto tex = Texture(4, 12, [](int32_t, int32_t) { return 0x808080u; });
    const auto made = MakeTextures(tex, 10, Grey(248), 2, 0, 100);
    ASSERT_TRUE(made);
    const auto channel = [&](int32_t row) { return made->byColour[1][size_t(row) * 4] & 0x1F; };
    EXPECT_EQ(channel(0), (248 * 32 >> 7) >> 3);        // bottom row at a quarter
    EXPECT_EQ(channel(1), (248 * 64 >> 7) >> 3);        // then at half
    EXPECT_EQ(channel(5), 248 >> 3);                    // untouched rows: the face
    EXPECT_EQ(channel(8), ((7 * 63 >> 7) + 248) >> 3);  // canvas height - 2: toward white
    EXPECT_EQ(channel(9), (248 * 96 >> 7) >> 3);        // canvas height - 1: three quarters
    EXPECT_EQ(channel(11), 248 >> 3);                   // above the canvas: the face
}

TEST(SampleTextures, ABlockTilesTheTextureAndBevelsItsUnclippedEnds) {
    // Texture pixels name their column; the canvas is 300 wide.
    const auto tex = Texture(64, 6, [](int32_t x, int32_t y) { return uint32_t(x * 4) << 16 | uint32_t(y * 8); });
    const auto made = MakeTextures(tex, 6, Grey(128), 1, 0, 100);
    ASSERT_TRUE(made);
    std::vector<uint16_t> pixels(300 * 6, 0x1234);
    const Canvas canvas{pixels, 300, 6};
    ASSERT_TRUE(DrawTexturedBlock(canvas, *made, *made, 0, 150, 7, 7));
    const auto tile = [&](int32_t row, int32_t x) { return made->byColour[0][size_t(row) * 64 + size_t(x)]; };
    for (int32_t r = 0; r < 6; ++r) {
        for (int32_t x = 0; x < 150; ++x) ASSERT_EQ(pixels[size_t(r) * 300 + x], tile(r, x % 64)) << r << "," << x;
        EXPECT_EQ(pixels[size_t(r) * 300 + 150], 0x1234);  // 2 whole copies + 22, then the canvas as it was
    }
    // Unclipped ends: the bevels from the texture's first column.
    ASSERT_TRUE(DrawTexturedBlock(canvas, *made, *made, 0, 500, 0, 0));  // 500 on 300: 300 wide
    EXPECT_EQ(pixels[1 * 300 + 0], tile(5, 0));
    EXPECT_EQ(pixels[1 * 300 + 1], tile(4, 0));
    EXPECT_EQ(pixels[2 * 300 + 298], tile(1, 0));
    EXPECT_EQ(pixels[2 * 300 + 299], tile(0, 0));
    EXPECT_EQ(pixels[5 * 300 + 299], tile(0, 0));
    EXPECT_EQ(pixels[0 * 300 + 0], tile(0, 0));  // the bottom row keeps its texture
    // A colour the pair does not have, or a canvas the textures do not reach.
    EXPECT_FALSE(DrawTexturedBlock(canvas, *made, *made, 1, 100, 0, 0));
    EXPECT_FALSE(DrawTexturedBlock(canvas, *made, *made, -1, 100, 0, 0));
    std::vector<uint16_t> tall(10 * 7);
    EXPECT_FALSE(DrawTexturedBlock({tall, 10, 7}, *made, *made, 0, 10, 0, 0));
    EXPECT_FALSE(DrawTexturedBlock({std::span<uint16_t>(tall).first(5), 10, 6}, *made, *made, 0, 10, 0, 0));
}

TEST(SampleTextures, TexturesLoadFromAPictureFile) {
    kv::test::TempFolder folder("deck-texture");
    kv::test::WriteBmp(folder.Path() / "t.bmp", 16, 8, [](int32_t x, int32_t y) { return uint32_t(x * 16 + y); });
    const auto made = LoadTextures(folder.Path() / "t.bmp", 8, Grey(128), 1, 0, 100);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->width, 16);
    EXPECT_EQ(made->height, 8);
    EXPECT_FALSE(LoadTextures(folder.Path() / "none.bmp", 8, Grey(128), 1, 0, 100));
    std::ofstream(folder.Path() / "bad.bmp") << "BM not a picture";
    EXPECT_FALSE(LoadTextures(folder.Path() / "bad.bmp", 8, Grey(128), 1, 0, 100));
}

TEST(SampleTextures, ATintedTextureMatchesTheGolden) {
    const auto tex =
        Texture(8, 6, [](int32_t x, int32_t y) { return uint32_t(x * 30) << 16 | uint32_t(y * 40) << 8 | 0x60u; });
    PairColours colours;
    colours.face[0] = {40, 160, 240};
    const auto made = MakeTextures(tex, 6, colours, 1, 12, 80);
    ASSERT_TRUE(made);
    std::string dump;
    char cell[8];
    for (int32_t r = 5; r >= 0; --r)
        for (int32_t x = 0; x < 8; ++x) {
            std::snprintf(cell, sizeof cell, "%04X%c", made->byColour[0][size_t(r) * 8 + x], x == 7 ? '\n' : ' ');
            dump += cell;
        }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(KV_GFXDECK_GOLDEN "/tint_8x6.txt", dump));
}

}  // namespace
}  // namespace kv::gfx::deck
