#include "platform/gfx2d/Dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx2d/Mask1.h"
#include "testing/BmpFile.h"

namespace kv::gfx2d {
namespace {

std::vector<uint8_t> Header(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0, uint32_t used = 0) {
    return kv::test::BmpInfoHeader(w, h, bits, compression, used);
}

// A 2 x 2 bitmap: top row (red, blue), bottom row (white, black), stored
// bottom-up in every depth.
TEST(Dib, EveryUncompressedDepthDrawsTheSameColours) {
    const std::vector<uint8_t> pal{0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
    struct Case {
        uint16_t bits;
        std::vector<uint8_t> palette;
        std::vector<uint8_t> pixels;  // bottom row first, rows padded to 4 bytes
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {}},  // two-colour variant below
        {4, pal, {0x30, 0, 0, 0, 0x21, 0, 0, 0}},
        {8, pal, {3, 0, 0, 0, 2, 1, 0, 0}},
        {16, {}, {0xFF, 0x7F, 0, 0, 0x00, 0x7C, 0x1F, 0}},
        {24, {}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}},
        {32, {}, {0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 9, 0, 0, 0xFF, 9, 0xFF, 0, 0, 9}},
    };
    for (const Case& c : cases) {
        if (c.bits == 1) continue;
        auto info = ParseDibInfo(Header(2, 2, c.bits));
        ASSERT_TRUE(info);
        ASSERT_TRUE(info->Supported());
        Surface s(2, 2, PixelFormat::Bgr24);
        ASSERT_TRUE(DrawDib(*info, c.palette, c.pixels, s)) << c.bits;
        EXPECT_EQ(s.View().GetPixel(0, 0), 0xFF0000u) << c.bits;
        EXPECT_EQ(s.View().GetPixel(1, 0), 0x0000FFu) << c.bits;
        EXPECT_EQ(s.View().GetPixel(0, 1), 0xFFFFFFu) << c.bits;
        EXPECT_EQ(s.View().GetPixel(1, 1), 0x000000u) << c.bits;
    }
    // One bit per pixel: top row 1 0, bottom row 0 1, with a two-entry table.
    auto info = ParseDibInfo(Header(2, 2, 1, 0, 2));
    Surface s(2, 2, PixelFormat::Bgra32);
    ASSERT_TRUE(DrawDib(*info, cases[0].palette, std::vector<uint8_t>{0x40, 0, 0, 0, 0x80, 0, 0, 0}, s));
    EXPECT_EQ(s.View().GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s.View().GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(s.View().GetPixel(1, 1), 0xFFFFFFFFu);
}

TEST(Dib, TopDownRowsAndIndexesBeyondTheTable) {
    auto info = ParseDibInfo(Header(1, -2, 8, 0, 1));
    ASSERT_TRUE(info && info->Supported());
    EXPECT_FALSE(info->BottomUp());
    const std::vector<uint8_t> pal{0x10, 0x20, 0x30, 0};
    Surface s(1, 2, PixelFormat::Bgr24);
    ASSERT_TRUE(DrawDib(*info, pal, std::vector<uint8_t>{0, 0, 0, 0, 200, 0, 0, 0}, s));
    EXPECT_EQ(s.View().GetPixel(0, 0), 0x302010u);
    EXPECT_EQ(s.View().GetPixel(0, 1), 0u);  // index 200 of a one-entry table
}

TEST(Dib, UnusableHeadersAndShortDataAreRefused) {
    EXPECT_FALSE(ParseDibInfo(std::vector<uint8_t>(39, 0)));
    EXPECT_TRUE(ParseDibInfo(Header(1, 1, 24)).value().Supported());
    for (const auto& h : {Header(1, 1, 8, 1), Header(0, 1, 24), Header(1, 0, 24), Header(kMaxDimension + 1, 1, 24),
                          Header(1, INT32_MIN, 24), Header(1, 1, 8, 0, 257), Header(1, 1, 2), Header(1, 1, 64)}) {
        auto info = ParseDibInfo(h);
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->Supported());
    }
    std::vector<uint8_t> small = Header(1, 1, 24);
    small[0] = 12;  // a core header
    EXPECT_FALSE(ParseDibInfo(small));
    auto info = ParseDibInfo(Header(3, 3, 24));
    Surface s(3, 3, PixelFormat::Bgr24);
    EXPECT_FALSE(DrawDib(*info, {}, std::vector<uint8_t>(35, 0xFF), s));  // needs 36
    EXPECT_EQ(s.View().GetPixel(0, 0), 0u);
}

}  // namespace
}  // namespace kv::gfx2d

namespace kv::gfx2d {

// A header may claim any size; one beyond the pixel limit is refused with its
// reason before anything is allocated for it (a 32768 x 32768 1-bit mask
// would take 3 GiB as a 24-bit work surface).
TEST(Dib, PicturesBeyondThePixelLimitAreRefusedWithAReason) {
    const struct {
        int32_t w, h;
        uint16_t bits;
        bool supported;
    } cases[] = {
        {32768, 32768, 1, false}, {8192, 8192, 1, true},     {8193, 8192, 24, false},
        {32768, 2048, 24, true},  {32768, -2049, 24, false}, {1, INT32_MIN, 24, false},
    };
    for (const auto& c : cases) {
        const auto info = ParseDibInfo(Header(c.w, c.h, c.bits));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->Supported(), c.supported) << c.w << " x " << c.h;
        if (!c.supported) {
            EXPECT_NE(info->Problem().find("beyond the limit"), std::string::npos) << info->Problem();
        }
    }
    EXPECT_EQ(ParseDibInfo(Header(1, 1, 2))->Problem(), "2 bits per pixel are not read");
    EXPECT_EQ(ParseDibInfo(Header(1, 1, 24, 1))->Problem(), "compressed bitmaps are not read");
    // The surfaces and masks such a picture would need are refused as well.
    EXPECT_TRUE(Surface(32768, 32768, PixelFormat::Bgr24).empty());
    EXPECT_TRUE(Surface(8193, 8192, PixelFormat::Bgra32).empty());
    EXPECT_TRUE(Mask1(32768, 32768).empty());
    EXPECT_FALSE(Mask1(8192, 8192).empty());
}

}  // namespace kv::gfx2d
