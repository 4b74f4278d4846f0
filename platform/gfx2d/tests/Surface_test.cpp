/*
 * Tests the stored-colour conversion, the row layout of Surface and the pixel access of
 * SurfaceView. Expected colours are written as 0xAARRGGBB numbers, while memory holds blue first.
 * Surfaces own their pixels and are reached through View(), whereas one test lays a SurfaceView
 * directly over an array to check rows stored in reverse.
 */
#include "platform/gfx2d/Surface.h"

#include <gtest/gtest.h>

namespace kv::gfx2d {
namespace {

TEST(Surface, StoredBgrColoursBecomeOpaqueSurfaceColours) {
    struct Case {
        uint32_t bgr;
        Color surface;
    };
    // Red and blue trade places: 0x123456 holds blue 0x12, green 0x34 and red 0x56, which gives
    // 0xFF563412.
    for (const Case& c : {Case{0x000000, 0xFF000000}, Case{0x0000FF, 0xFFFF0000}, Case{0x00FF00, 0xFF00FF00},
                          Case{0xFF0000, 0xFF0000FF}, Case{0x123456, 0xFF563412},
                          // A stray top byte is no alpha: the result stays opaque.
                          Case{0x7F123456, 0xFF563412}})
        EXPECT_EQ(OpaqueFromBgr(c.bgr), c.surface) << std::hex << c.bgr;
    static_assert(OpaqueFromBgr(0x0000FF) == 0xFFFF0000);
}

TEST(Surface, RowsArePaddedToFourBytesAndStartZeroed) {
    struct Case {
        int32_t w;
        PixelFormat f;
        ptrdiff_t pitch;
    };
    // Five Bgr24 pixels take 15 bytes and round up to 16; four take 12 and need no padding.
    for (const Case c : {Case{1, PixelFormat::Bgr24, 4}, Case{5, PixelFormat::Bgr24, 16},
                         Case{4, PixelFormat::Bgr24, 12}, Case{3, PixelFormat::Bgra32, 12}}) {
        Surface s(c.w, 2, c.f);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.Pitch(), c.pitch) << c.w;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < c.w; ++x) EXPECT_EQ(s.View().GetPixel(x, y), 0u);
        // A surface about to be drawn over is not zeroed first: the same rows,
        // and zero bytes between them, so whole rows can be copied and hashed.
        Surface unwritten(c.w, 2, c.f, kUninitializedPixels);
        ASSERT_FALSE(unwritten.empty());
        EXPECT_EQ(unwritten.Pitch(), c.pitch) << c.w;
        // Only the padding is read here, since the pixels of an uninitialized surface may hold
        // anything; for width 5 it is byte 15 alone.
        const ptrdiff_t rowBytes = ptrdiff_t(c.w) * BytesPerPixel(c.f);
        for (int32_t y = 0; y < 2; ++y)
            for (ptrdiff_t b = rowBytes; b < c.pitch; ++b) EXPECT_EQ(unwritten.View().GetRow(y)[b], 0) << c.w;
    }
}

TEST(Surface, SizesOutsideTheLimitsGiveAnEmptySurface) {
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-4, 4}, {kMaxDimension + 1, 1}}) {
        Surface s(w, h, PixelFormat::Bgra32);
        EXPECT_TRUE(s.empty());
        EXPECT_FALSE(s.View().Valid());
        EXPECT_TRUE(Surface(w, h, PixelFormat::Bgra32, kUninitializedPixels).empty());
    }
}

TEST(Surface, PixelsKeepTheirChannelOrderAndIgnoreOutsideWrites) {
    Surface s24(2, 2, PixelFormat::Bgr24), s32(2, 2, PixelFormat::Bgra32);
    s24.View().SetPixel(1, 1, 0x80112233);
    s32.View().SetPixel(1, 1, 0x80112233);
    EXPECT_EQ(s24.View().GetPixel(1, 1), 0x00112233u);
    EXPECT_EQ(s32.View().GetPixel(1, 1), 0x80112233u);
    const uint8_t* p = s24.View().At(1, 1);
    EXPECT_EQ(p[0], 0x33);  // blue first
    EXPECT_EQ(p[2], 0x11);
    // x = 2 is one past the right edge: the write must be dropped, and reading there gives 0.
    s24.View().SetPixel(2, 0, 0xFFFFFF);
    s24.View().SetPixel(-1, 0, 0xFFFFFF);
    EXPECT_EQ(s24.View().GetPixel(2, 0), 0u);
}

TEST(Surface, ViewsOverBottomUpRowsAndSubViews) {
    uint8_t mem[2][8] = {};
    // Bottom-up: row 0 is the last row in memory.
    SurfaceView v{&mem[1][0], 2, 2, -8, PixelFormat::Bgr24};
    ASSERT_TRUE(v.Valid());
    v.SetPixel(0, 0, 0x0000FF);
    EXPECT_EQ(mem[1][0], 0xFF);
    // The rectangle reaches past the 2 by 2 view and is cut to its last pixel.
    SurfaceView sub = v.Sub(Rect{1, 1, 5, 5});
    EXPECT_EQ(sub.width, 1);
    EXPECT_EQ(sub.height, 1);
    // Row 1 of the view is mem[0], pixel 1 starts at byte 3, and green is its second byte, hence
    // mem[0][4].
    sub.SetPixel(0, 0, 0x00FF00);
    EXPECT_EQ(mem[0][4], 0xFF);
    // Rows overlapping each other are refused.
    EXPECT_FALSE((SurfaceView{&mem[0][0], 3, 2, 8, PixelFormat::Bgr24}.Valid()));
}

TEST(Surface, MovingKeepsThePixels) {
    Surface a(3, 3, PixelFormat::Bgra32);
    a.View().SetPixel(2, 2, 0xAABBCCDD);
    Surface b = std::move(a);
    EXPECT_EQ(b.View().GetPixel(2, 2), 0xAABBCCDDu);
    EXPECT_TRUE(a.empty());
}

}  // namespace
}  // namespace kv::gfx2d
