/*
 * Checks copying, filling, keyed and masked copying and stretching on small surfaces whose pixels
 * can be worked out by hand. Most tests give pixels distinct colours, run one operation and read
 * single pixels back, both inside the target and just beside it. New surfaces start zeroed, so a 0
 * read back often means a pixel was not written. Reading a 24-bit pixel gives alpha 0, which is
 * why expected values differ between the two formats.
 */
#include "platform/gfx2d/Blit.h"

#include <gtest/gtest.h>

#include <utility>

namespace kv::gfx2d {
namespace {

// Relies on Fill itself, so a fault there would show up in the other tests that start from a
// filled surface.
Surface Filled(int32_t w, int32_t h, PixelFormat f, Color c) {
    Surface s(w, h, f);
    Fill(s, s.View().GetBounds(), c);
    return s;
}

TEST(Blit, RasterOpsCombineBytesAcrossFormats) {
    struct Case {
        RasterOp op;
        PixelFormat src, dst;
        Color srcColor, dstColor, expect;
    };
    // Operations work on each byte: 0x0F and 0x3C give 0x0C. A 24-bit source counts as alpha 0xFF,
    // so And keeps the destination's 0x7F.
    const Case cases[] = {
        {RasterOp::Copy, PixelFormat::Bgr24, PixelFormat::Bgr24, 0x123456, 0xFFFFFF, 0x123456},
        {RasterOp::And, PixelFormat::Bgr24, PixelFormat::Bgr24, 0x0F0F0F, 0x3C3C3C, 0x0C0C0C},
        {RasterOp::Or, PixelFormat::Bgr24, PixelFormat::Bgr24, 0x0F0000, 0x00F000, 0x0FF000},
        // A 24-bit source is opaque in a 32-bit destination.
        {RasterOp::Copy, PixelFormat::Bgr24, PixelFormat::Bgra32, 0x123456, 0x00000000, 0xFF123456},
        {RasterOp::And, PixelFormat::Bgr24, PixelFormat::Bgra32, 0xFFFF00, 0x7F00FFFF, 0x7F00FF00},
        {RasterOp::Or, PixelFormat::Bgra32, PixelFormat::Bgr24, 0xFF000001, 0x000100, 0x000101},
        {RasterOp::Copy, PixelFormat::Bgra32, PixelFormat::Bgra32, 0x80FF0000, 0x01010101, 0x80FF0000},
    };
    for (const Case& c : cases) {
        Surface src = Filled(3, 2, c.src, c.srcColor);
        Surface dst = Filled(5, 4, c.dst, c.dstColor);
        // The 3 x 2 source lands on columns 1 to 3 and rows 1 to 2, so (1,1) and (3,2) are its
        // opposite corners, and (0,0) and (4,3) lie just outside them.
        Blit(dst, Point{1, 1}, src, src.View().GetBounds(), c.op);
        EXPECT_EQ(dst.View().GetPixel(1, 1), c.expect) << int(c.op);
        EXPECT_EQ(dst.View().GetPixel(3, 2), c.expect) << int(c.op);
        EXPECT_EQ(dst.View().GetPixel(0, 0), c.dstColor) << "outside the target";
        EXPECT_EQ(dst.View().GetPixel(4, 3), c.dstColor) << "outside the target";
    }
}

// Rows change format a few pixels at a time; every pixel of a row, whatever
// the row's length and where it starts, comes out in its place (opaque in
// 32 bits), and the pixels beside the target are left alone.
TEST(Blit, ConvertsBetweenFormatsPixelByPixelAtEveryWidth) {
    // Gives each pixel of a source its own colour without a carry between bytes: at the largest x,
    // 13, blue is 3 x 14 + 128 = 170.
    const auto colour = [](int32_t x, int32_t y) { return Color(0x010203 * (x + 1) + 0x400000 * y + 0x80); };
    for (const auto& [from, to] :
         {std::pair{PixelFormat::Bgr24, PixelFormat::Bgra32}, std::pair{PixelFormat::Bgra32, PixelFormat::Bgr24}}) {
        // The 24-bit value has no alpha byte because GetPixel would return it as 0 and the
        // comparison would fail.
        const Color outside = to == PixelFormat::Bgra32 ? 0x11223344u : 0x223344u;
        const Color alpha = to == PixelFormat::Bgra32 ? 0xFF000000u : 0u;
        for (int32_t width = 1; width <= 11; ++width) {
            // In a 24-bit source these columns start 0, 3 and 9 bytes into the row, so the copy
            // begins at both even and odd offsets.
            for (int32_t left : {0, 1, 3}) {
                Surface src(width + left, 2, from);
                for (int32_t y = 0; y < 2; ++y)
                    for (int32_t x = 0; x < width + left; ++x) src.View().SetPixel(x, y, 0x5A000000u | colour(x, y));
                // Two columns wider than the copy, which leaves one untouched column on either
                // side to catch stray writes.
                Surface dst = Filled(width + 2, 2, to, outside);
                Blit(dst, Point{1, 0}, src, Rect{left, 0, left + width, 2});
                for (int32_t y = 0; y < 2; ++y) {
                    EXPECT_EQ(dst.View().GetPixel(0, y), outside) << width;
                    EXPECT_EQ(dst.View().GetPixel(width + 1, y), outside) << width;
                    for (int32_t x = 0; x < width; ++x)
                        EXPECT_EQ(dst.View().GetPixel(x + 1, y), alpha | (colour(left + x, y) & 0xFFFFFFu))
                            << "to " << int(to) << " width " << width << " left " << left << " x " << x;
                }
            }
        }
    }
}

TEST(Blit, ClipsAgainstBothSurfaces) {
    // Pixels are numbered y x 16 + x + 1, so none is 0 and a 0 in the destination means nothing
    // was copied there.
    Surface src(4, 4, PixelFormat::Bgr24);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) src.View().SetPixel(x, y, Color(y * 16 + x + 1));
    Surface dst(3, 3, PixelFormat::Bgr24);
    // Sticking out on every side: source rectangle beyond the source, target
    // point left of and above the destination.
    Blit(dst, Point{-1, -2}, src, Rect{-1, 0, 9, 9});
    // Source (-1,0) would land at (-1,-2); source (1,3) lands at (1,1).
    EXPECT_EQ(dst.View().GetPixel(0, 0), Color(2 * 16 + 0 + 1));
    // Source and target points differ by (0,-2), so source row 3 reaches row 1 and pixel (1,1)
    // reads 50.
    EXPECT_EQ(dst.View().GetPixel(1, 1), Color(3 * 16 + 1 + 1));
    EXPECT_EQ(dst.View().GetPixel(2, 2), 0u);  // below the source's last row
    // Far away and huge offsets do nothing.
    Blit(dst, Point{INT32_MAX - 1, 0}, src, src.View().GetBounds());
    // Nothing is read back after these two calls; they only have to return. In the first, adding
    // the width of 4 to the target's x would overflow 32 bits.
    Blit(dst, Point{0, 0}, src, Rect{INT32_MIN, INT32_MIN, INT32_MIN + 5, INT32_MIN + 5});
}

TEST(Blit, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
    Surface s(6, 1, PixelFormat::Bgra32);
    for (int32_t x = 0; x < 6; ++x) s.View().SetPixel(x, 0, Color(x + 1));
    Blit(s, Point{1, 0}, s, Rect{0, 0, 5, 1});  // scroll right by one
    // The row 1 2 3 4 5 6 becomes 1 1 2 3 4 5; copying in place from left to right would spread
    // the first 1 along it.
    for (int32_t x = 1; x < 6; ++x) EXPECT_EQ(s.View().GetPixel(x, 0), Color(x)) << x;
    Surface t(4, 4, PixelFormat::Bgr24);
    for (int32_t y = 0; y < 4; ++y) t.View().SetPixel(0, y, Color(y + 1));
    Blit(t, Point{0, 1}, t, Rect{0, 0, 1, 3}, RasterOp::Or);  // scroll down, OR
    EXPECT_EQ(t.View().GetPixel(0, 1), Color(2 | 1));
    // Row 3 held 4 and is combined with the 3 from row 2, giving 7.
    EXPECT_EQ(t.View().GetPixel(0, 3), Color(4 | 3));
}

TEST(Blit, FillClipsAndWritesAlphaOnlyInto32Bit) {
    Surface s(4, 3, PixelFormat::Bgra32);
    // Clipped to the surface, this leaves columns 2 and 3 of rows 0 and 1; the zeros checked below
    // lie left of it and under it.
    Fill(s, Rect{2, -5, 10, 2}, 0x80FF00FF);
    EXPECT_EQ(s.View().GetPixel(3, 1), 0x80FF00FFu);
    EXPECT_EQ(s.View().GetPixel(1, 1), 0u);
    EXPECT_EQ(s.View().GetPixel(3, 2), 0u);
    Surface t(2, 2, PixelFormat::Bgr24);
    Fill(t, t.View().GetBounds(), 0x80FF00FF);
    EXPECT_EQ(t.View().GetPixel(1, 1), 0x00FF00FFu);
}

TEST(Blit, KeyedAndMaskedCopiesLeaveOutPixels) {
    Surface src(2, 1, PixelFormat::Bgra32), dst = Filled(2, 1, PixelFormat::Bgr24, 0x111111);
    src.View().SetPixel(0, 0, 0x00FF00FF);  // the key, whatever its alpha
    src.View().SetPixel(1, 0, 0xFF00FF00);
    // The key's alpha, 0x55, differs from the pixel's 0x00, so the pixel is skipped only if the
    // comparison ignores alpha.
    BlitKeyed(dst, Point{0, 0}, src, src.View().GetBounds(), 0x55FF00FF);
    EXPECT_EQ(dst.View().GetPixel(0, 0), 0x111111u);
    EXPECT_EQ(dst.View().GetPixel(1, 0), 0x00FF00u);

    Surface d2 = Filled(2, 1, PixelFormat::Bgr24, 0x111111);
    Mask1 m(2, 1);
    // Only the set pixel is copied. It has the key colour from above, which means nothing to a
    // masked copy.
    m.Set(0, 0);
    BlitMasked(d2, Point{0, 0}, src, src.View().GetBounds(), m);
    EXPECT_EQ(d2.View().GetPixel(0, 0), 0xFF00FFu);
    EXPECT_EQ(d2.View().GetPixel(1, 0), 0x111111u);
}

TEST(Blit, StretchPicksTheNearestSourcePixel) {
    Surface src(2, 2, PixelFormat::Bgr24);
    src.View().SetPixel(0, 0, 1);
    src.View().SetPixel(1, 0, 2);
    src.View().SetPixel(0, 1, 3);
    src.View().SetPixel(1, 1, 4);
    Surface big(4, 4, PixelFormat::Bgra32);
    Stretch(big, big.View().GetBounds(), src, src.View().GetBounds());
    const Color expect[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    // The 24-bit source turns opaque in the 32-bit target, so the alpha byte is masked off before
    // comparing.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(big.View().GetPixel(x, y) & 0xFFFFFF, expect[y][x]) << x << "," << y;

    Surface small(1, 1, PixelFormat::Bgr24);
    Stretch(small, small.View().GetBounds(), big, big.View().GetBounds());
    // Sampling at the corner would give 1 instead.
    EXPECT_EQ(small.View().GetPixel(0, 0), 4u);  // centre sample (2,2)

    // Partly outside the destination: only the visible part, same mapping.
    Surface part(3, 3, PixelFormat::Bgr24);
    // The target is 4 x 4 with its first row and column cut off. Column 0 is thus the second of
    // four and shows source column 0, while columns 1 and 2 show source column 1.
    Stretch(part, Rect{-1, -1, 3, 3}, src, src.View().GetBounds());
    EXPECT_EQ(part.View().GetPixel(0, 0), 1u);
    EXPECT_EQ(part.View().GetPixel(1, 1), 4u);
    EXPECT_EQ(part.View().GetPixel(2, 2), 4u);
    EXPECT_EQ(part.View().GetPixel(0, 2), 3u);
}

TEST(Blit, InvalidViewsAreLeftAlone) {
    Surface dst = Filled(2, 2, PixelFormat::Bgr24, 0x010203);
    // A default view has no memory, so it is not valid as a source or as a target. The destination
    // must keep its colour after both copies, and the fill must simply return.
    SurfaceView none{};
    Blit(dst, Point{0, 0}, none, Rect{0, 0, 2, 2});
    Stretch(dst, Rect{0, 0, 2, 2}, none, Rect{0, 0, 2, 2});
    Fill(none, Rect{0, 0, 2, 2}, 0);
    EXPECT_EQ(dst.View().GetPixel(1, 1), 0x010203u);
}

}  // namespace
}  // namespace kv::gfx2d
