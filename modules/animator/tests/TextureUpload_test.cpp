// The rules of the texture upload.
#include "modules/animator/TextureUpload.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv::animator {
namespace {

// Checks the functions that choose how a picture becomes an OpenGL texture: its side lengths,
// pixel formats, cleared borders, filters and wrapping. Each test passes fixed values and compares
// the results, with no GL object involved and no state shared between tests.
TEST(TextureUpload, SidesBecomePowersOfTwoFromFourToTheMaximum) {
    struct Case {
        int w, h, max, uw, uh;
    };
    // Sides round down to a power of two, so 300 gives 256 and 15 gives 8. Small positive sides
    // rise to 4, 1024 stops at a maximum of 256, and zero or negative sides give 1.
    const Case cases[] = {{300, 200, 4096, 256, 128}, {5, 3, 4096, 4, 4},     {1, 1, 4096, 4, 4},
                          {1024, 64, 256, 256, 64},   {640, 8, 4096, 512, 8}, {0, -2, 4096, 1, 1},
                          {256, 256, 256, 256, 256},  {15, 16, 4096, 8, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(UploadSide(c.w, c.max), c.uw) << c.w;
        EXPECT_EQ(UploadSide(c.h, c.max), c.uh) << c.h;
    }
}

TEST(TextureUpload, FormatsByDepthAndMode) {
    EXPECT_EQ(FormatFor(3, false).source, kGlBgr);
    EXPECT_EQ(FormatFor(3, false).internal, kGlRgb8);
    EXPECT_EQ(FormatFor(3, true).internal, kGlRgb5);
    EXPECT_EQ(FormatFor(4, false).source, kGlBgra);
    EXPECT_EQ(FormatFor(4, true).internal, kGlRgba4);
    // One-byte pixels stay alpha only, even in 16-bit mode.
    EXPECT_EQ(FormatFor(1, true).source, kGlAlpha);
    EXPECT_EQ(FormatFor(1, true).internal, kGlAlpha8);
}

TEST(TextureUpload, ATextureThatDoesNotRepeatHasABlackBorder) {
    // 4 x 3 pixels of 3 bytes: rows of 12 bytes.
    std::vector<std::uint8_t> rows(12 * 3, 9);
    ClearBorders(rows, 4, 3, 3, 12, /*tileS*/ false, /*tileT*/ true);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(rows[std::size_t(y * 12)], 0);
        // Byte 3 starts the second pixel, which must survive; bytes 9 to 11 are the last pixel.
        EXPECT_EQ(rows[std::size_t(y * 12 + 3)], 9);
        EXPECT_EQ(rows[std::size_t(y * 12 + 9)], 0);
        EXPECT_EQ(rows[std::size_t(y * 12 + 11)], 0);
    }
    std::vector<std::uint8_t> other(12 * 3, 9);
    // Now the top and bottom rows go: byte 12 starts the middle row and stays.
    ClearBorders(other, 4, 3, 3, 12, true, false);
    EXPECT_EQ(other[0], 0);
    EXPECT_EQ(other[12], 9);
    EXPECT_EQ(other[35], 0);
}

TEST(TextureUpload, FiltersAndWrapping) {
    struct Case {
        int level;
        unsigned linear, nearest;
    };
    const Case cases[] = {{0, kGlLinear, kGlNearest},
                          {-1, kGlLinear, kGlNearest},
                          {1, kGlLinearMipmapNearest, kGlNearestMipmapNearest},
                          {2, kGlLinearMipmapLinear, kGlNearestMipmapLinear}};
    for (const Case& c : cases) {
        EXPECT_EQ(MinFilterFor(c.level, true), c.linear);
        EXPECT_EQ(MinFilterFor(c.level, false), c.nearest);
    }
    EXPECT_EQ(WrapFor(1), kGlClampToEdge);
    EXPECT_EQ(WrapFor(0), kGlRepeat);
}

}  // namespace
}  // namespace kv::animator
