// The blend area: weights, the pixel rule, rows bottom-up with their row
// length, and calls that would reach outside the picture or the area.
#include "gfx/deck/BlendArea.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/GoldenFile.h"

namespace kv::gfx::deck {
namespace {

// A picture of width x height whose pixel (x, y) (y from the top) is index(x, y).
template <class F>
std::vector<uint8_t> Picture(int32_t width, int32_t height, F index) {
    std::vector<uint8_t> p(static_cast<std::size_t>(RowLength(width)) * height, 0xEE);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p[static_cast<std::size_t>(height - 1 - y) * RowLength(width) + x] = static_cast<uint8_t>(index(x, y));
    return p;
}

// The area pixel (x, y), y from the top.
uint16_t At(const BlendArea& a, int32_t x, int32_t y) {
    return a.Pixels()[static_cast<std::size_t>(a.Height() - 1 - y) * a.Width() + x];
}

// Index 0 black, 1 white, 2 a grey-blue, the others a ramp.
std::array<uint32_t, 256> RampPalette() {
    std::array<uint32_t, 256> p{};
    for (uint32_t i = 0; i < 256; ++i) p[i] = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
    p[0] = 0x000000;
    p[1] = 0xFFFFFF;
    p[2] = 0x406080;
    return p;
}

TEST(BlendArea, WeightsArePercentTimes255HundredthsAsOneByte) {
    const std::pair<int32_t, uint8_t> cases[] = {{0, 0}, {49, 124}, {50, 127}, {100, 254}, {101, 1}, {-1, 254}};
    for (const auto& [percent, weight] : cases) EXPECT_EQ(BlendWeight(percent), weight) << percent;
}

TEST(BlendArea, FifteenBitColourAndRowLength) {
    EXPECT_EQ(To15(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(To15(0x08F0FF), (1 << 10) | (30 << 5) | 31);
    EXPECT_EQ(To15(0x070707), 0);
    const std::pair<int32_t, int32_t> rows[] = {{13, 16}, {16, 16}, {1, 4}, {0, 0}};
    for (const auto& [width, length] : rows) EXPECT_EQ(RowLength(width), length) << width;
}

TEST(BlendArea, BlackToWhiteByPercent) {
    // Left half black, right half white; the area fades the left toward the right.
    const auto palette = RampPalette();
    const auto pixels = Picture(13, 3, [](int32_t x, int32_t) { return x < 6 ? 0 : 1; });
    const struct {
        int32_t percent;
        uint32_t channel;  // of 0 -> 255
    } cases[] = {{0, 0}, {50, 126}, {100, 253}, {101, 0}, {-1, 253}};
    for (const auto& c : cases) {
        BlendArea area;
        ASSERT_TRUE(area.SwapInit(6, 3));
        area.Phase({pixels.data(), 13, 3}, palette, 0, 0, 6, 0, 6, 3, c.percent);
        const uint16_t want = To15(c.channel << 16 | c.channel << 8 | c.channel);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(At(area, x, y), want) << c.percent << " " << x << "," << y;
    }
}

TEST(BlendArea, SameIndicesAndSameRectanglesGiveTheFirstPictureAtAnyPercent) {
    const auto palette = RampPalette();
    const auto pixels = Picture(8, 4, [](int32_t x, int32_t y) { return 3 + x + 8 * y; });
    for (int32_t percent : {0, 37, 100}) {
        BlendArea area;
        area.SwapInit(8, 4);
        area.Phase({pixels.data(), 8, 4}, palette, 0, 0, 0, 0, 8, 4, percent);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(At(area, x, y), To15(palette[3 + x + 8 * y])) << percent << " " << x << "," << y;
    }
}

TEST(BlendArea, RowsAreTakenBottomUpFromEachRectangle) {
    // Rows of distinct indices: the area's top row shows the rectangle's top row.
    const auto palette = RampPalette();
    const auto pixels = Picture(5, 6, [](int32_t x, int32_t y) { return 10 + 10 * y + x; });
    BlendArea area;
    area.SwapInit(4, 4);
    area.Phase({pixels.data(), 5, 6}, palette, 1, 2, 1, 2, 3, 2, 0);
    EXPECT_EQ(At(area, 0, 0), To15(palette[10 + 20 + 1]));
    EXPECT_EQ(At(area, 2, 1), To15(palette[10 + 30 + 3]));
    EXPECT_EQ(At(area, 3, 0), 0);  // outside w x h: untouched
    EXPECT_EQ(At(area, 0, 2), 0);
}

TEST(BlendArea, ASecondSwapInitKeepsTheFirstArea) {
    BlendArea area;
    EXPECT_FALSE(area.Created());
    EXPECT_TRUE(area.SwapInit(10, 5));
    EXPECT_FALSE(area.SwapInit(20, 20));
    EXPECT_EQ(area.Width(), 10);
    EXPECT_EQ(area.Height(), 5);
    BlendArea huge;
    EXPECT_TRUE(huge.SwapInit(1 << 20, 1 << 20));  // made, at 0 x 0
    EXPECT_TRUE(huge.Created());
    EXPECT_EQ(huge.Width(), 0);
    EXPECT_TRUE(huge.Pixels().empty());
}

// Calls that would read outside the picture or write outside the area.
TEST(BlendArea, HostileCallsDrawNothingOrOnlyWhatFits) {
    const auto palette = RampPalette();
    const auto pixels = Picture(8, 8, [](int32_t, int32_t) { return 1; });
    const struct {
        const char* what;
        int32_t x1, y1, x2, y2, w, h;
        bool draws;
    } cases[] = {
        {"fits", 0, 0, 4, 4, 4, 4, true},
        {"h 0", 0, 0, 0, 0, 4, 0, false},
        {"w 0", 0, 0, 0, 0, 0, 4, false},
        {"negative w", 0, 0, 0, 0, -3, 4, false},
        {"first left of picture", -1, 0, 0, 0, 4, 4, false},
        {"second below picture", 0, 0, 0, 5, 4, 4, false},
        {"second right of picture", 0, 0, 5, 0, 4, 4, false},
        {"larger than the area", 0, 0, 0, 0, 8, 8, true},
        {"huge", 0, 0, 0, 0, INT32_MAX, INT32_MAX, false},
        {"far corner", INT32_MAX, INT32_MAX, 0, 0, 2, 2, false},
    };
    for (const auto& c : cases) {
        BlendArea area;
        area.SwapInit(5, 5);
        area.Phase({pixels.data(), 8, 8}, palette, c.x1, c.y1, c.x2, c.y2, c.w, c.h, 50);
        EXPECT_EQ(At(area, 0, 0), c.draws ? 0x7FFF : 0) << c.what;
    }
    BlendArea none;  // never made
    none.Phase({pixels.data(), 8, 8}, palette, 0, 0, 0, 0, 4, 4, 50);
    EXPECT_TRUE(none.Pixels().empty());
    BlendArea area;
    area.SwapInit(4, 4);
    area.Phase({nullptr, 8, 8}, palette, 0, 0, 0, 0, 4, 4, 50);
    area.Phase({pixels.data(), -8, 8}, palette, 0, 0, 0, 0, 4, 4, 50);
    EXPECT_EQ(At(area, 0, 0), 0);
}

TEST(BlendArea, ALargeAreaGivesEveryPairOfIndexesTheColourOfThePixelRule) {
    // 256 x 256: the first area's index is the column, the second's the row,
    // so every pair meets once (a large area is looked up in a pair table).
    const auto palette = RampPalette();
    const auto pixels = Picture(512, 256, [](int32_t x, int32_t y) { return x < 256 ? x : y; });
    BlendArea area;
    area.SwapInit(256, 256);
    for (int32_t percent : {0, 30, 50, 100, 101, -1}) {
        area.Phase({pixels.data(), 512, 256}, palette, 0, 0, 256, 0, 256, 256, percent);
        const uint8_t f = BlendWeight(percent);
        int32_t wrong = 0;
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
                if (At(area, x, y) != CrossFadePixel(palette[size_t(x)], palette[size_t(y)], f)) ++wrong;
        EXPECT_EQ(wrong, 0) << percent;
        EXPECT_EQ(At(area, 7, 7), To15(palette[7])) << percent;  // the same index: its own colour
    }
}

TEST(BlendArea, CrossFadeMatchesTheGolden) {
    const auto palette = RampPalette();
    const auto pixels = Picture(24, 8, [](int32_t x, int32_t y) { return x < 12 ? 3 + x + y : 200 - 3 * (x + y); });
    BlendArea area;
    area.SwapInit(12, 8);
    area.Phase({pixels.data(), 24, 8}, palette, 0, 0, 12, 0, 12, 8, 30);
    std::string dump;
    char cell[8];
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            std::snprintf(cell, sizeof cell, "%04X%c", At(area, x, y), x == 11 ? '\n' : ' ');
            dump += cell;
        }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(KV_GFXDECK_GOLDEN "/crossfade_30.txt", dump));
}

}  // namespace
}  // namespace kv::gfx::deck
