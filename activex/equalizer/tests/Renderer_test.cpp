// The equaliser's picture: background, grid, the tube along the curve, the
// highlight of the dragged slider, and pictures of every size.
#include <gtest/gtest.h>

#include <cstdint>

#include "activex/equalizer/CKv_equalizerCtrl.h"

namespace kv::equalizer {
namespace {

std::uint32_t PixelAt(const CKv_equalizerCtrl& c, int x, int y) {
    const std::uint8_t* p =
        c.Picture() + static_cast<std::size_t>(y) * c.PictureStride() + 3 * static_cast<std::size_t>(x);
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

std::uint64_t Fnv(const CKv_equalizerCtrl& c) {
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < c.PictureHeight(); ++y) {
        const std::uint8_t* row = c.Picture() + static_cast<std::size_t>(y) * c.PictureStride();
        for (int i = 0; i < 3 * c.PictureWidth(); ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

// Flat colours make the structure easy to read: background black, grid
// blue, tube white in the middle and red at its edges.
void Plain(CKv_equalizerCtrl& c) { c.SetColors(0x000000, 0x0000FF, 0xFFFFFF, 0xFF0000); }

TEST(EqualizerRenderer, GeometryOfATwoHundredByHundredControl) {
    CKv_equalizerCtrl c;
    c.Resize(200, 100);
    EXPECT_EQ(c.Renderer().InnerWidth(), 180);
    EXPECT_EQ(c.Renderer().InnerHeight(), 84);
    EXPECT_EQ(c.Renderer().SampleCount(), 3600u);
    Plain(c);
    c.SetSliderPosition(0, 0.5f);  // draws
    // Grid columns in control pixels, sampled above the tube.
    for (int col : {10, 29, 49, 69, 89, 109, 129, 149, 169, 189}) {
        EXPECT_EQ(PixelAt(c, col, 20), 0x0000FFu) << col;
        EXPECT_EQ(PixelAt(c, col + 1, 20), 0x000000u) << col;
    }
    EXPECT_EQ(PixelAt(c, 5, 5), 0x000000u);
    // All values 0.5: a straight tube along row 50, near white in its middle
    // (the soft edges of the cross-sections take a little of it).
    EXPECT_GT(PixelAt(c, 100, 50) >> 8 & 0xFF, 0xC0u);
    EXPECT_GT(PixelAt(c, 100, 50) >> 16, 0xF0u);
    EXPECT_EQ(PixelAt(c, 100, 40), 0x000000u);
    EXPECT_EQ(PixelAt(c, 100, 60), 0x000000u);
}

// Green is in the tube's middle only: grid and edges have none.
bool WhiteNear(const CKv_equalizerCtrl& c, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if ((PixelAt(c, x + dx, y + dy) >> 8 & 0xFF) > 0xC0) return true;
        }
    }
    return false;
}

TEST(EqualizerRenderer, CurvePassesThroughTheValues) {
    CKv_equalizerCtrl c;
    c.Resize(200, 100);
    Plain(c);
    c.SetSliderPosition(4, 1.0f);
    c.SetSliderPosition(5, 1.0f);
    c.SetSliderPosition(0, 0.0f);
    // A value of 1 lies at 10 % of the inner height (row 16), 0 at 90 % (row 84).
    EXPECT_TRUE(WhiteNear(c, 89, 16));
    EXPECT_TRUE(WhiteNear(c, 109, 16));
    EXPECT_TRUE(WhiteNear(c, 12, 83));
    EXPECT_TRUE(WhiteNear(c, 169, 50));
    EXPECT_FALSE(WhiteNear(c, 99, 50));
    EXPECT_FALSE(WhiteNear(c, 89, 30));
}

TEST(EqualizerRenderer, HighlightBrightensTheDraggedSliderOnly) {
    CKv_equalizerCtrl c;
    c.Resize(200, 100);
    c.SetColors(0x000000, 0x000000, 0x606060, 0x606060);
    c.SetSliderPosition(0, 0.5f);
    const std::uint32_t plain = PixelAt(c, 109, 50) & 0xFF;
    const std::uint32_t away = PixelAt(c, 60, 50) & 0xFF;
    EXPECT_GT(plain, 0x50u);
    c.MouseDown(109, 50);  // slider 5
    const std::uint32_t lit = PixelAt(c, 109, 50) & 0xFF;
    EXPECT_GE(lit, plain * 19 / 10);             // doubled at its column
    EXPECT_EQ(PixelAt(c, 60, 50) & 0xFF, away);  // gone half a spacing away
    c.MouseUp(109, 50);
    EXPECT_EQ(PixelAt(c, 109, 50) & 0xFF, plain);
}

TEST(EqualizerRenderer, GoldenPictures) {
    // Pinned pictures of a shaped curve: any change to the drawing shows here.
    struct Case {
        int w, h;
        bool dragging;
        std::uint64_t hash;
    };
    for (const Case k :
         {Case{200, 100, false, 9033730945337295187ull}, Case{400, 200, true, 10219750497385277795ull}}) {
        CKv_equalizerCtrl c;
        c.Resize(k.w, k.h);
        for (int i = 0; i < 10; ++i) c.SetSliderPosition(static_cast<std::int16_t>(i), (i * 37 % 10) / 9.0f);
        if (k.dragging) c.MouseDown(k.w / 2, k.h / 3);
        EXPECT_EQ(Fnv(c), k.hash) << k.w;
    }
}

TEST(EqualizerRenderer, EverySizeDrawsWithinItsPicture) {
    // Tubes near the borders and controls wider than the old sample buffer.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{17, 17}, std::pair{2000, 1000}, std::pair{1700, 30}}) {
        CKv_equalizerCtrl c;
        c.Resize(w, h);
        for (int i = 0; i < 10; ++i) c.SetSliderPosition(static_cast<std::int16_t>(i), i % 2 ? 1.0f : 0.0f);
        c.MouseDown(0, 0);
        c.MouseMove(w, h);
        c.MouseMove(-w, -h);
        c.MouseUp(0, 0);
        ASSERT_EQ(c.PictureWidth(), w);
        ASSERT_EQ(c.PictureHeight(), h);
    }
    // No inner area: the background alone.
    CKv_equalizerCtrl small;
    small.Resize(16, 16);
    small.SetColors(0x123456, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    small.SetSliderPosition(0, 1.0f);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(small, x, y), 0x123456u);
    }
}

}  // namespace
}  // namespace kv::equalizer
