/*
 * Checks how CPixelImage reads uncompressed 24-bit BMP data and how it turns three-channel images
 * into RGBA ones. The BMP tests build the file bytes in memory, and Load passes them through a
 * temporary file to LoadBmp, with an optional shade function. The conversion tests skip the file
 * and fill a CreateBlank image by hand. Expected values are raw bytes, so they also fix the
 * channel order and the row padding.
 */
#include "modules/trackview/framework/PixelImage.h"

#include <gtest/gtest.h>

#include "modules/trackview/framework/FileStream.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

using test::MakeBmp;

// Returns LoadBmp's own result, so tests can expect a refusal. A failed open is recorded as a
// separate, non-fatal failure. The stream is closed before the folder that holds its file goes out
// of scope.
bool Load(const std::vector<uint8_t>& file, CPixelImage& img, ShadeFunc shade = nullptr) {
    kv::test::TempFolder dir{"trackfw"};
    CFileStream f;
    EXPECT_TRUE(f.Open(test::WriteFileIn(dir, "p.bmp", file), FileMode::Read, true));
    const bool ok = img.LoadBmp(f, shade);
    f.Close();
    return ok;
}

TEST(PixelImage, LoadsTwoByTwo) {
    // Bottom row: blue, green; top row: red, white (file order B, G, R).
    const std::vector<uint8_t> px = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    CPixelImage img;
    ASSERT_TRUE(Load(MakeBmp(2, 2, px), img));
    // Two pixels take 6 bytes, padded to the next multiple of 4, which gives 8; two such rows make
    // 16.
    EXPECT_EQ(img.rowStride, 8);
    EXPECT_EQ(img.dataSize, 16);
    EXPECT_EQ(img.bytesPerPixel, 3);
    const uint8_t* p = img.Data();
    // First pixel in memory: bottom-left, now red, green, blue.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 6), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));
    // The second row starts at the stride, 8, and not at 6: bytes 6 and 7 are padding.
    EXPECT_EQ(std::vector<uint8_t>(p + 8, p + 14), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255}));
}

TEST(PixelImage, StrideAndPixelOffset) {
    CPixelImage img;
    ASSERT_TRUE(Load(MakeBmp(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}), img));
    // 3 pixels * 3 bytes = 9, rounded up to 12.
    EXPECT_EQ(img.rowStride, 12);
    // A longer information header and a gap: pixels come from the offset.
    ASSERT_TRUE(Load(MakeBmp(1, 1, {10, 20, 30}, 24, 124, 6), img));
    // The file holds 10, 20, 30 as blue, green, red, so red comes first after loading.
    EXPECT_EQ(img.Data()[0], 30);
    EXPECT_EQ(img.Data()[2], 10);
}

TEST(PixelImage, RejectsWhatItCannotHold) {
    const std::vector<uint8_t> px(2 * 2 * 3, 7);
    auto good = MakeBmp(2, 2, px);
    // Each variant is a copy of the accepted file with one thing changed, so a refusal can only
    // come from that change.
    auto badMagic = good;
    badMagic[0] = 'X';
    auto shortPixels = good;
    shortPixels.resize(shortPixels.size() - 1);
    auto compressed = good;
    // The file header is 14 bytes long, and the compression field lies 16 bytes into the
    // information header.
    compressed[14 + 16] = 1;
    auto offsetInHeader = good;
    // Byte 10 is the low byte of the pixel data offset. 20 points into the 14 + 40 = 54 header
    // bytes, while 200 lies beyond the end of so small a file.
    offsetInHeader[10] = 20;
    auto offsetPastEnd = good;
    offsetPastEnd[10] = 200;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"other letters", badMagic},
        {"shorter than the headers", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"short pixel data", shortPixels},
        {"top-down", MakeBmp(2, -2, px)},
        {"32 bits", MakeBmp(2, 2, std::vector<uint8_t>(16, 1), 32)},
        {"8 bits", MakeBmp(2, 2, px, 8)},
        {"zero width", MakeBmp(0, 2, px)},
        {"too wide", MakeBmp(16385, 1, {})},
        {"too tall", MakeBmp(1, 16385, {})},
        {"header below 40", MakeBmp(2, 2, px, 24, 12)},
        {"compressed", compressed},
        {"pixel offset inside the headers", offsetInHeader},
        {"pixel offset past the end", offsetPastEnd},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        CPixelImage img;
        EXPECT_FALSE(Load(c.file, img)) << c.name;
    }
}

float Double(float, float) { return 2.0f; }
float ByColumn(float u, float) { return u; }

TEST(PixelImage, Modulate) {
    CPixelImage img;
    // With a factor of 2, red 0 stays 0, green 100 becomes 200, and blue 400 is clamped to 255.
    ASSERT_TRUE(Load(MakeBmp(2, 1, {200, 100, 0, 200, 100, 50}), img, Double));
    EXPECT_EQ(img.Data()[0], 0);
    EXPECT_EQ(img.Data()[1], 200);
    EXPECT_EQ(img.Data()[2], 255);
    ASSERT_TRUE(Load(MakeBmp(2, 1, {200, 100, 0, 200, 100, 50}), img, ByColumn));
    EXPECT_EQ(img.Data()[2], 0);    // u = 0
    // Byte 5 is the second pixel's blue: 200 * 0.5 = 100. u is the column divided by the width, 1
    // / 2, so it does not reach 1 at the last column.
    EXPECT_EQ(img.Data()[5], 100);  // u = 0.5
}

TEST(PixelImage, ColorKey) {
    CPixelImage src;
    ASSERT_TRUE(src.CreateBlank(2, 1, 3, true));
    // The other bytes must be zero, which makes the first pixel match the black key. A difference
    // of 1 in one channel is enough to miss it.
    src.Data()[3] = 1;  // second pixel red 1
    CPixelImage dst;
    ASSERT_TRUE(dst.ToRgbaColorKey(src, 0x000000, 0.0f, 1.0f));
    EXPECT_EQ(dst.bytesPerPixel, 4);
    EXPECT_EQ(dst.dataSize, 8);
    EXPECT_EQ(dst.Data()[3], 0);
    EXPECT_EQ(dst.Data()[4], 1);
    EXPECT_EQ(dst.Data()[7], 255);
    CPixelImage rgba;
    ASSERT_TRUE(rgba.CreateBlank(1, 1, 4, true));
    // Both conversions take three-channel sources only and report a four-channel one by returning
    // false.
    EXPECT_FALSE(dst.ToRgbaColorKey(rgba, 0, 0, 1));
    EXPECT_FALSE(dst.ToRgbaLuminance(rgba, 1, 0, 0));
}

TEST(PixelImage, Luminance) {
    CPixelImage src;
    ASSERT_TRUE(src.CreateBlank(3, 1, 3, true));
    uint8_t* p = src.Data();
    p[2] = 255;                // blue 255, green 0
    p[3] = p[4] = p[5] = 200;  // grey
    p[8] = 90;
    struct Case {
        float b, g, r;
        uint8_t want[3];
    };
    // Alpha is the weighted sum of blue, green and red, rounded and clamped to 0..255. With
    // weights 0.5, 0.5, 0 the blue pixel gives 127.5, so 128, and the grey one 100 + 100 = 200.
    // With three ones grey reaches 600 and is cut to 255.
    const Case cases[] = {
        {1, 0, 0, {255, 200, 90}},
        {0.5f, 0.5f, 0, {128, 200, 45}},
        {1, 1, 1, {255, 255, 90}},
        {-1, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        CPixelImage dst;
        ASSERT_TRUE(dst.ToRgbaLuminance(src, c.b, c.g, c.r));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dst.Data()[i * 4 + 3], c.want[i]) << c.b << " " << c.g << " pixel " << i;
            EXPECT_EQ(dst.Data()[i * 4], 255);
        }
    }
}

}  // namespace
}  // namespace kv::trackview
