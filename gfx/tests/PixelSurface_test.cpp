/*
 * Checks drawing straight into a picture's pixels through a PixelSurface: gradients, column
 * arithmetic, copies and fills, besides colour interpolation and run lists. A surface is attached
 * to a DrawContext and takes its clip as its own area, with (0, 0) at the clip's top-left. Each
 * test draws through the surface and reads the result back from the picture.
 */
#include "gfx/picturekit/PixelSurface.h"

#include <gtest/gtest.h>

#include <functional>

#include "gfx/tests/PictureTestKit.h"

namespace kv::gfx {
namespace {

using test::MakePicture;
using test::PixelOf;

// A surface over a whole picture.
PixelSurface Over(Picture& p) {
    // The context is a temporary and is gone when the surface is used, but the surface writes into
    // p's pixels. So p must outlive it and keep its buffer meanwhile.
    PixelSurface s;
    s.AttachContext(test::WholeOf(p));
    return s;
}

TEST(PixelSurface, GradientStepsOneShortOfTheSecondColour) {
    Picture p;
    // The starting colour differs from every expected value, so a row left undrawn shows, even
    // where black is expected.
    MakePicture(p, 1, 256, 0x123456);
    const PixelSurface s = Over(p);
    s.GradientColumn(0, 0, 256, 0x000000, 0xFF0000);
    // Row y holds y x 255 / 256 rounded down: 0.99 gives 0, 1.99 gives 1, and row 255 gives 254.
    const uint8_t expect[] = {0, 0, 1, 2};
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(PixelOf(p, 0, y), uint32_t(expect[y]) << 16) << y;
    EXPECT_EQ(PixelOf(p, 0, 255), 254u << 16);
    s.GradientColumn(0, 0, 0, 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(PixelOf(p, 0, 0), 0u) << "count 0 draws nothing";
    // Falling: the step rounds toward zero.
    s.GradientRect(Rect{0, 0, 0, 2}, 0x0000FF, 0x000000);
    // The inclusive rect has three rows, so the step is -255 / 3 = -85: 255, 170, 85. Black would
    // only come in a fourth row.
    EXPECT_EQ(PixelOf(p, 0, 0), 0xFFu);
    EXPECT_EQ(PixelOf(p, 0, 1), 0xAAu);
    EXPECT_EQ(PixelOf(p, 0, 2), 0x55u);
}

TEST(PixelSurface, ColumnArithmetic) {
    struct Case {
        const char* name;
        uint32_t before;
        std::function<void(const PixelSurface&)> op;
        uint32_t after;
    };
    // A blend loses one even at the ends of its range: 255 x 65535 >> 16 = 254. Scaling holds 200
    // x 2 at 255 and cuts 1 x 0.5 to 0. ScaleColumn changes a pixel though its third argument is
    // 0, so that is no row count.
    const Case cases[] = {
        {"blend weight 0", 0xFFFFFF, [](const PixelSurface& s) { s.BlendColumn(0, 0, 1, 0x000000, 0); }, 0xFEFEFE},
        {"blend full weight", 0x000000, [](const PixelSurface& s) { s.BlendColumn(0, 0, 1, 0xFFFFFF, 65535); },
         0xFEFEFE},
        {"scale x2", 0xC86400, [](const PixelSurface& s) { s.ScaleColumn(0, 0, 0, 2.0f); }, 0xFFC800},
        {"scale x0.5", 0xC86401, [](const PixelSurface& s) { s.ScaleColumn(0, 0, 0, 0.5f); }, 0x643200},
        {"fill", 0, [](const PixelSurface& s) { s.FillColumn(0, 0, 1, 0x0A0B0C); }, 0x0A0B0C},
        {"double XOR", 0x3C5A7E,
         [](const PixelSurface& s) {
             s.XorRect(Rect{0, 0, 0, 0}, 0xF0F00F);
             s.XorRect(Rect{0, 0, 0, 0}, 0xF0F00F);
         },
         0x3C5A7E},
    };
    for (const Case& c : cases) {
        Picture p;
        MakePicture(p, 1, 1, c.before);
        c.op(Over(p));
        EXPECT_EQ(PixelOf(p, 0, 0), c.after) << c.name;
    }
}

TEST(PixelSurface, AttachesToTheClipOfAnyRowOrder) {
    for (const bool topDown : {true, false}) {
        Picture p;
        MakePicture(p, 10, 8, 0, topDown);
        // Origin plus clip puts surface (0, 0) at target (3, 2) and the last pixel at (6, 4). The
        // pixels checked as black lie just right of and just below that area.
        DrawContext c{&p, Point{2, 1}, Rect{1, 1, 4, 3}};
        PixelSurface s;
        s.AttachContext(c);
        ASSERT_TRUE(s.IsAttached());
        EXPECT_EQ(s.GetWidth(), 4);
        EXPECT_EQ(s.GetHeight(), 3);
        EXPECT_EQ(s.GetBounds(), (Rect{0, 0, 3, 2}));
        s.FillRect(Rect{0, 0, 3, 2}, 0xFFFFFF);
        EXPECT_EQ(PixelOf(p, 3, 2), 0xFFFFFFu) << "the clip's top-left";
        EXPECT_EQ(PixelOf(p, 6, 4), 0xFFFFFFu);
        EXPECT_EQ(PixelOf(p, 7, 4), 0u);
        EXPECT_EQ(PixelOf(p, 3, 5), 0u) << "row + 1 is the row below whatever the storage order";
    }
    PixelSurface none;
    none.AttachContext(DrawContext{});
    EXPECT_FALSE(none.IsAttached());
}

TEST(PixelSurface, CopiesWithAndWithoutFlip) {
    const uint8_t source[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    uint8_t out[2][6] = {};
    CopyRows(&out[0][0], 2, 2, 6, &source[0][0], 6, true);
    EXPECT_EQ(out[1][0], 1) << "the first source row into the last destination row";
    EXPECT_EQ(out[0][5], 12);
    // An unflipped copy would put 7 into out[1][0], so the 1 left by the flipped copy proves that
    // nothing was written.
    CopyRows(&out[0][0], 0, 2, 6, &source[0][0], 6, false);
    EXPECT_EQ(out[1][0], 1) << "width 0 copies nothing";

    Picture p;
    MakePicture(p, 4, 4, 0);
    Over(p).Blit(&source[0][0], 6, Rect{1, 1, 2, 2}, false);
    EXPECT_EQ(PixelOf(p, 1, 1), 0x030201u);
    EXPECT_EQ(PixelOf(p, 2, 2), 0x0C0B0Au);
    // The source moves on by the pitch of 6 for each row, so row 1 takes bytes 7, 8, 9, the first
    // being the lowest byte of the colour.
    Over(p).CopyColumn(3, 0, 2, &source[0][0], 6, false);
    EXPECT_EQ(PixelOf(p, 3, 1), 0x090807u);
}

TEST(PixelSurface, LerpAndRuns) {
    EXPECT_EQ(LerpColour(0x000000, 0xFFFFFF, 0.5f), 0x7F7F7Fu);
    // In the falling channel 255 - 127.5 = 127.5 is cut to 127. Cutting the step to 127 first
    // would give 128.
    EXPECT_EQ(LerpColour(0xFF00FF, 0x00FF00, 0.5f), 0x7F7F7Fu) << "the value, not the step, is truncated";
    EXPECT_EQ(LerpColour(0x102030, 0x405060, 0.0f), 0x102030u);
    RunList runs;
    runs.Start(0x112233, 0xFFFFFF, 0.8f, 100);
    runs.Append(5, 0);
    runs.Append(6, -3);
    runs.Append(7, 4);
    EXPECT_EQ(runs.GetStartValue(), 0x112233);
    EXPECT_FLOAT_EQ(runs.GetScale(), 0.8f);
    // The 100 given to Start counts: 100 + 4 = 104. The -3 is not subtracted, which would give
    // 101.
    EXPECT_EQ(runs.GetTotal(), 104);
    ASSERT_EQ(runs.GetRuns().size(), 2u);
    runs.Reset(1.0f);
    EXPECT_EQ(runs.GetTotal(), 0);
    EXPECT_TRUE(runs.GetRuns().empty());
}

}  // namespace
}  // namespace kv::gfx
