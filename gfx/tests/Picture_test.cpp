/*
 * Checks how pictures are created, drawn, tiled, blended, resampled and masked: small sources are
 * painted with known colours and target pixels are compared with values worked out by hand.
 * Sources are filled and targets read through the kit's Row-based helpers, so the checks speak of
 * picture rows and not of memory order. Drawing goes either straight to a target picture or
 * through a DrawContext, whose origin shifts the drawing and whose clip, given before that shift,
 * bounds it. The last test runs the operations together on one canvas and compares it with a
 * golden BMP.
 */
#include "gfx/picturekit/Picture.h"

#include <gtest/gtest.h>

#include "gfx/picturekit/FixedPicture.h"
#include "gfx/picturekit/MaskedPicture.h"
#include "gfx/tests/PictureTestKit.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

using test::MakePicture;
using test::PixelOf;
using test::WholeOf;

// Each pixel's own colour from its place, so a wrong source pixel shows.
uint32_t Coordinates(int32_t x, int32_t y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x5A; }

TEST(Picture, NewPicturesAndCreationRules) {
    Picture p;
    EXPECT_EQ(p.GetSize(), (Point{0, 0}));
    EXPECT_EQ(p.GetDepth(), 3);
    EXPECT_TRUE(p.IsTopDown());
    EXPECT_EQ(p.GetPixels(), nullptr);
    EXPECT_FALSE(p.Create(Point{0, 5}, 3, true));
    EXPECT_FALSE(p.Create(Point{5, 5}, 5, true));
    // The same object was refused twice just above, so a failed Create must not stop a later one
    // from working.
    ASSERT_TRUE(p.Create(Point{5, 2}, 3, false));
    EXPECT_EQ(p.GetPitch(), 16) << "15 bytes padded to 4";
    EXPECT_FALSE(p.IsTopDown());

    // The result only tells whether the depth is an allowed one: 5 is refused, but 4 returns true
    // even for p, whose depth then stays 3. Callers have to read GetDepth to know the pixel size
    // in use.
    EXPECT_FALSE(p.SetDepth(5));
    Picture empty;
    EXPECT_TRUE(empty.SetDepth(4));
    EXPECT_EQ(empty.GetDepth(), 4) << "without pixels the depth is set";
    EXPECT_TRUE(p.SetDepth(4));
    EXPECT_EQ(p.GetDepth(), 3) << "pixels are never converted";

    // The size stays 5 x 2 with no pixels behind it, so drawing must look at the pixels to see
    // that there is nothing to draw. A check of the size alone would go on to read through a null
    // pointer.
    p.Free();
    EXPECT_EQ(p.GetSize(), (Point{5, 2})) << "Free keeps the size";
    EXPECT_EQ(p.GetPixels(), nullptr);
    Picture target;
    MakePicture(target, 8, 8, 0x112233);
    p.DrawOn(target, Point{0, 0});
    EXPECT_EQ(PixelOf(target, 0, 0), 0x112233u) << "a freed picture draws nothing";

    DibPicture dib;
    EXPECT_FALSE(dib.Create(Point{3, 4}, 3, true)) << "a window buffer is at least 4 wide";
    ASSERT_TRUE(dib.Create(Point{4, 4}, 3, true));
    // Once created, the buffer can't be replaced: Assign, SetSize and resampling in place all
    // refuse. Resampling into another picture works because the buffer is then only read.
    EXPECT_FALSE(dib.Assign(target));
    EXPECT_FALSE(dib.SetSize(Point{8, 8}));
    EXPECT_FALSE(dib.Resample(Point{2, 2}, nullptr)) << "resampling into its own buffer";
    Picture copy;
    EXPECT_TRUE(dib.Resample(Point{2, 2}, &copy));
}

// Origin (10, 20) and clip (0, 0, 99, 99) over a 200 x 200 target: the
// picture lands at (10, 20) and never past (109, 119).
TEST(Picture, PlacedDrawingKeepsToClipAndOrigin) {
    struct Case {
        const char* name;
        Point pt;
        Rect rect;
        Rect expectInk;  // target pixels drawn; empty: none
    };
    // Rect limits are inclusive and are moved by the origin like the picture. In "rect limits",
    // 5..7 by 5..6 becomes 15..17 by 25..26. In "left of the clip", the 150 columns from -150 end
    // at -1, one short of the clip's left edge, so nothing may be drawn.
    const Case cases[] = {
        {"whole", {0, 0}, {-1000, -1000, 1000, 1000}, {10, 20, 109, 119}},
        {"partly outside the clip", {50, 60}, {-1000, -1000, 1000, 1000}, {60, 80, 109, 119}},
        {"rect limits", {0, 0}, {5, 5, 7, 6}, {15, 25, 17, 26}},
        {"rect outside the picture", {0, 0}, {300, 300, 310, 310}, {0, 0, -1, -1}},
        {"left of the clip", {-150, 0}, {-1000, -1000, 1000, 1000}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture target, source;
        MakePicture(target, 200, 200, 0x000000);
        MakePicture(source, 150, 150, 0xFFFFFF);
        DrawContext context{&target, Point{10, 20}, Rect{0, 0, 99, 99}};
        source.BlitRect(context, c.pt, c.rect);
        // Right below left marks the empty rect. Starting from {0, 0, 0, 0} would count as one
        // pixel and hold left and top at 0. The cases that draw nothing expect this same value, so
        // one comparison serves them too.
        Rect ink{0, 0, -1, -1};
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x)
                if (PixelOf(target, x, y) != 0) {
                    // The first drawn pixel becomes a one-pixel rect and each later one widens it,
                    // which gives the smallest rect around everything drawn. Black target and
                    // white source make any nonzero pixel a drawn one.
                    ink = ink.IsEmpty() ? Rect{x, y, x, y}
                                        : Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                                               std::max(ink.bottom, y)};
                }
        EXPECT_EQ(ink, c.expectInk);
    }
}

TEST(Picture, RowOrdersMixUpright) {
    for (const bool sourceTopDown : {true, false})
        for (const bool targetTopDown : {true, false}) {
            Picture source, target;
            ASSERT_TRUE(source.Create(Point{3, 4}, 3, sourceTopDown));
            // The low byte of Coordinates is never 0, so even source pixel (0, 0) differs from the
            // black target and a missing pixel can't pass for a drawn one.
            test::Paint(source, Coordinates);
            MakePicture(target, 5, 6, 0, targetTopDown);
            source.DrawOn(target, Point{1, 1});
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 3; ++x)
                    ASSERT_EQ(PixelOf(target, x + 1, y + 1), Coordinates(x, y)) << sourceTopDown << targetTopDown;
            // The target is 6 rows high, so row 1, which holds the source's first row, moves to
            // row 5 - 1 = 4. The column stays 1.
            target.FlipVertical();
            EXPECT_EQ(PixelOf(target, 1, 4), Coordinates(0, 0)) << "rows swapped";
        }
}

TEST(Picture, TilingWrapsFromTheAnchor) {
    Picture tile, target;
    ASSERT_TRUE(tile.Create(Point{4, 3}, 3, false));
    test::Paint(tile, Coordinates);
    MakePicture(target, 20, 20, 0);
    DrawContext context{&target, Point{2, 1}, Rect{0, 0, 15, 15}};
    // Anchor left of and above the rect: negative differences wrap to the far
    // side of the tile.
    const Point anchor{-7, -5};
    tile.TileRect(context, anchor, Rect{3, 2, 12, 9});
    for (int32_t y = 2; y <= 9; ++y)
        for (int32_t x = 3; x <= 12; ++x) {
            // The % operator keeps the sign of its left side, so adding the tile size and taking
            // the remainder again gives a valid index for any anchor. Pixel (3, 2) lies 10 right
            // of and 7 below the anchor: source pixel (2, 1), drawn at target (5, 3) after the
            // origin is added.
            const int32_t sx = ((x - anchor.x) % 4 + 4) % 4, sy = ((y - anchor.y) % 3 + 3) % 3;
            ASSERT_EQ(PixelOf(target, x + 2, y + 1), Coordinates(sx, sy)) << x << "," << y;
        }
    // Context point (2, 1) is one column left of and one row above the rect's first pixel, and
    // still inside the clip, so only the rect can keep it black.
    EXPECT_EQ(PixelOf(target, 2 + 2, 1 + 1), 0u) << "outside the rect";
    // A negative anchor with the rect at the target's edge.
    MakePicture(target, 6, 2, 0);
    // A new context is needed because the old one still carries the origin (2, 1) and a clip meant
    // for the 20 x 20 target. With the anchor at -1, column 0 shows tile column 1, and column 3
    // shows (3 + 1) mod 4 = 0.
    DrawContext whole = WholeOf(target);
    tile.TileRect(whole, Point{-1, 0}, Rect{0, 0, 5, 1});
    EXPECT_EQ(PixelOf(target, 0, 0), Coordinates(1, 0));
    EXPECT_EQ(PixelOf(target, 3, 0), Coordinates(0, 0));
}

TEST(Picture, BlendModes) {
    struct Case {
        BlendMode mode;
        uint32_t alpha;
        uint8_t s, d, expect;
    };
    // Alpha moves the target toward the source by alpha / 256: 100 + (200 - 100) x 128 / 256 =
    // 150. Add puts the weighted source on top: 10 + 100 x 128 / 256 = 60. For Multiply the number
    // is a shift count instead: 255 x 128 >> 8 = 127, and without a shift 3 x 100 = 300 is held at
    // 255.
    const Case cases[] = {
        {BlendMode::Alpha, 256, 200, 10, 200},    // a plain copy
        {BlendMode::Alpha, 300, 200, 10, 200},    // counts as 256
        {BlendMode::Alpha, 128, 200, 100, 150},   //
        {BlendMode::Alpha, 0, 200, 100, 100},     //
        {BlendMode::Add, 256, 200, 100, 255},     // never past 255
        {BlendMode::Add, 128, 100, 10, 60},       //
        {BlendMode::Multiply, 8, 255, 128, 127},  // the usual multiply
        {BlendMode::Multiply, 256, 3, 100, 255},  // shift 256 mod 32 = 0
        {BlendMode(3), 256, 200, 100, 100},       // no arithmetic: unchanged
        {BlendMode(-1), 256, 200, 100, 100},      //
    };
    for (const Case& c : cases) {
        Picture source, target;
        // The factor 0x010101 repeats the byte in all three channels, so a single comparison
        // covers each of them.
        MakePicture(source, 2, 2, uint32_t(c.s) * 0x010101u);
        MakePicture(target, 2, 2, uint32_t(c.d) * 0x010101u);
        source.BlendOn(target, Point{0, 0}, c.alpha, c.mode);
        EXPECT_EQ(PixelOf(target, 1, 1), uint32_t(c.expect) * 0x010101u)
            << "mode " << int(c.mode) << " alpha " << c.alpha;
    }
}

TEST(Picture, ResampleAveragesWhenShrinkingAndInterpolatesWhenEnlarging) {
    struct Case {
        Point from, to;
        Point at;
        // Expected grey of target pixel `at` when source pixel (x, y) is
        // grey g(x, y) = 10 x x + 40 x y.
        uint8_t expect;
    };
    // The expected values fit a source step of (from - 1) / (to - 1). For 4 to 2 that is 3, so
    // target 0 spans indices 0..3 and target 1 spans 3..6. For 7 to 4 it is 2, so column 1 takes
    // columns 2 and 3: (20 + 30) / 2 = 25. For 2 to 3 it is 0.5, which puts column 1 halfway
    // between 0 and 10.
    const Case cases[] = {
        // Columns and rows 0..2 weigh 1, index 3 ends the span with weight 0.
        {{4, 4}, {2, 2}, {0, 0}, uint8_t((0 + 10 + 20) / 3 + (0 + 40 + 80) / 3)},
        // Covers 3..6, cut at the last index: source pixel (3, 3).
        {{4, 4}, {2, 2}, {1, 1}, 30 + 120},
        // Column 1 averages columns 2 and 3; rows map one to one.
        {{7, 2}, {4, 2}, {1, 0}, 25},
        {{7, 2}, {4, 2}, {1, 1}, 25 + 40},
        // The middle of the first row is the mean of columns 0 and 1.
        {{2, 2}, {3, 3}, {1, 0}, 5},
        {{2, 2}, {3, 3}, {2, 2}, 50},
    };
    for (const Case& c : cases) {
        for (const bool topDown : {true, false}) {
            Picture source;
            ASSERT_TRUE(source.Create(c.from, 3, topDown));
            // The largest grey is 10 x 3 + 40 x 3 = 150, so the value fits one byte and the
            // multiplication can't carry into the next channel.
            test::Paint(source, [](int32_t x, int32_t y) { return uint32_t(10 * x + 40 * y) * 0x010101u; });
            Picture out;
            ASSERT_TRUE(source.Resample(c.to, &out));
            EXPECT_EQ(out.GetSize(), c.to);
            EXPECT_EQ(out.IsTopDown(), topDown) << "the source's row order";
            EXPECT_EQ(PixelOf(out, c.at.x, c.at.y), uint32_t(c.expect) * 0x010101u)
                << c.from.x << "x" << c.from.y << " -> " << c.to.x << "x" << c.to.y << " at " << c.at.x << "," << c.at.y
                << (topDown ? " top-down" : " bottom-up");
        }
    }
}

TEST(Picture, ResampleRefusesSizesBelowTwoAndOtherDepths) {
    Picture source, out;
    MakePicture(source, 4, 4, 0x808080);
    MakePicture(out, 3, 3, 0x101010);
    // A refusal must come before either picture is touched: out keeps its 3 x 3 size and the
    // source its own.
    for (const Point size : {Point{1, 4}, Point{4, 1}, Point{0, 0}}) {
        EXPECT_FALSE(source.Resample(size, &out));
        EXPECT_EQ(out.GetSize(), (Point{3, 3}));
        EXPECT_EQ(source.GetSize(), (Point{4, 4}));
    }
    Picture deep;
    ASSERT_TRUE(deep.Create(Point{4, 4}, 4, true));
    EXPECT_FALSE(deep.Resample(Point{2, 2}, &out)) << "only three-byte pixels are resampled";
    // A null output means the source is replaced by the result. The width grows while the height
    // shrinks, so both ways of resampling run in one call, and a flat grey has to come through
    // unchanged to the last pixel.
    ASSERT_TRUE(source.Resample(Point{8, 2}, nullptr));
    EXPECT_EQ(source.GetSize(), (Point{8, 2})) << "into itself";
    EXPECT_EQ(PixelOf(source, 7, 1), 0x808080u);
}

TEST(MaskedPicture, MaskWeightsCopiesAndHitTests) {
    MaskedPicture m;
    ASSERT_TRUE(m.Create(Point{2, 1}, 3, false));
    test::Paint(m, [](int32_t, int32_t) { return 0xFFFFFFu; });
    // 127 and 128 lie on either side of the threshold used below. A mask value equal to the
    // threshold counts as a hit.
    const_cast<uint8_t&>(m.GetMask()[0]) = 127;
    const_cast<uint8_t&>(m.GetMask()[1]) = 128;
    EXPECT_FALSE(m.HitTest(Point{0, 0}, 128));
    EXPECT_TRUE(m.HitTest(Point{1, 0}, 128));
    EXPECT_TRUE(m.HitTest(Point{3, 0}, 128)) << "one width to the right tests the same pixel";
    EXPECT_FALSE(m.HitTest(Point{-2, 5}, 128)) << "tiled in both directions";

    Picture target;
    MakePicture(target, 2, 1, 0);
    m.DrawOn(target, Point{0, 0});
    EXPECT_EQ(PixelOf(target, 0, 0), 0x7F7F7Fu) << "255 x 127 / 255";
    EXPECT_EQ(PixelOf(target, 1, 0), 0x808080u);

    // A pixels-only assign of another size leaves a mask that no longer
    // fits: masked drawing draws nothing and nothing outside the mask is read.
    Picture bigger;
    MakePicture(bigger, 5, 5, 0x00FF00);
    ASSERT_TRUE(m.Assign(bigger));
    MakePicture(target, 6, 6, 0);
    m.DrawOn(target, Point{0, 0});
    m.BlendOn(target, Point{0, 0}, 256, BlendMode::Alpha);
    m.TileRect(WholeOf(target), Point{0, 0}, Rect{0, 0, 5, 5});
    EXPECT_EQ(PixelOf(target, 4, 4), 0u);
    // Threshold 0 would be met by any mask byte, so false can only come from the refusal of a mask
    // that doesn't fit.
    EXPECT_FALSE(m.HitTest(Point{4, 4}, 0));
}

TEST(MaskedPicture, ResampleCarriesTheMask) {
    MaskedPicture m;
    ASSERT_TRUE(m.Create(Point{2, 2}, 3, true));
    test::Paint(m, [](int32_t, int32_t) { return 0u; });
    auto& mask = const_cast<std::vector<uint8_t>&>(m.GetMask());
    // Assigning the list replaces the whole vector, so it must hold width x height = 4 entries in
    // row order to go on fitting the picture.
    mask = {0, 200, 0, 200};
    MaskedPicture out;
    ASSERT_TRUE(m.Resample(Point{3, 2}, &out));
    ASSERT_EQ(out.GetMask().size(), 6u);
    // Column 1 of 3 lies halfway between the mask's columns: (0 + 200) / 2 = 100. The last column
    // keeps 200.
    EXPECT_EQ(out.MaskAt(1, 0), 100);
    EXPECT_EQ(out.MaskAt(2, 1), 200);
    m.FlipVertical();
    EXPECT_EQ(m.MaskAt(1, 0), 200);
}

// Golden pictures: a frame's border pieces tiled around a blended middle.
TEST(Picture, GoldenBordersAndBlends) {
    kv::test::TempFolder scratch{"picture-golden"};
    Picture canvas, edge, corner, glow;
    MakePicture(canvas, 24, 16, 0x203040);
    ASSERT_TRUE(edge.Create(Point{3, 2}, 3, false));
    test::Paint(edge, [](int32_t x, int32_t y) { return x == 1 ? 0xE0E0E0u : y == 0 ? 0x808080u : 0x404040u; });
    MakePicture(corner, 3, 3, 0xC08000);
    MaskedPicture round;
    ASSERT_TRUE(round.Create(Point{6, 6}, 3, true));
    test::Paint(round, [](int32_t x, int32_t) { return x < 3 ? 0xFF0000u : 0x00FF00u; });
    auto& mask = const_cast<std::vector<uint8_t>&>(round.GetMask());
    // Writing by index relies on Create having made 6 x 6 entries. Each row runs 0, 51, 102, 153,
    // 204, 255, from invisible at the left to opaque at the right.
    for (int32_t i = 0; i < 36; ++i) mask[size_t(i)] = uint8_t((i % 6) * 51);
    ASSERT_TRUE(glow.Create(Point{5, 5}, 3, true));
    test::Paint(glow, [](int32_t x, int32_t y) { return uint32_t(40 * x) << 16 | uint32_t(40 * y) << 8 | 0x80; });

    DrawContext c = WholeOf(canvas);
    edge.TileRect(c, Point{0, 0}, Rect{3, 0, 20, 1});
    // The anchor (1, 14) shifts the pattern: the strip starts at tile column (3 - 1) mod 3 = 2,
    // while the top strip starts at column 0.
    edge.TileRect(c, Point{1, 14}, Rect{3, 14, 20, 15});
    corner.Draw(c, Point{0, 0});
    corner.Draw(c, Point{21, 13});
    glow.Blend(c, Point{4, 4}, 128, BlendMode::Alpha);
    glow.Blend(c, Point{10, 4}, 256, BlendMode::Add);
    glow.Blend(c, Point{16, 4}, 8, BlendMode::Multiply);
    // Both masked pictures cover rows 9..14 and so reach the bottom border's first row. They have
    // to be drawn after it, or the border would cover their last row.
    round.Draw(c, Point{4, 9});
    round.Blend(c, Point{11, 9}, 200, BlendMode::Add);
    // The tile grid starts at (0, 0), not at the rect, so column 18 shows tile column 18 mod 5 =
    // 3, followed by 4 and 0. The weight is 64 / 256, a quarter.
    glow.TileBlendRect(c, Point{0, 0}, Rect{18, 10, 20, 12}, 64, BlendMode::Alpha);
    EXPECT_TRUE(test::MatchesGoldenBmp(canvas, "borders-and-blends.bmp", scratch.Path()));
}

}  // namespace
}  // namespace kv::gfx
