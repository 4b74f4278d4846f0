// The octagon a picture's visible pixels lie in: its box with the corners cut
// at 45 degrees as far as they hold no visible pixel.
#include "modules/animator/VisibleCover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kv::animator {
namespace {

using Corners = std::vector<std::array<double, 2>>;

// A width x height picture of one colour whose pixels are visible, at the
// faintest alpha, where visible(x, y) says.
template <class Visible>
std::vector<std::uint8_t> Picture(int width, int height, Visible visible) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 0x40);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] = visible(x, y) ? 1 : 0;
    return pixels;
}

TEST(VisibleCover, TheOctagonAroundTheVisiblePixels) {
    struct Case {
        const char* what;
        int width, height;
        bool (*visible)(int, int);
        Corners want;
    } cases[] = {
        {"nothing visible", 4, 3, [](int, int) { return false; }, {}},
        // A square and a box keep their corners (each given twice).
        {"one pixel",
         4,
         3,
         [](int x, int y) { return x == 2 && y == 1; },
         {{2, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 2}, {2, 2}, {2, 2}, {2, 1}}},
        {"all of it",
         4,
         3,
         [](int, int) { return true; },
         {{0, 0}, {4, 0}, {4, 0}, {4, 3}, {4, 3}, {0, 3}, {0, 3}, {0, 0}}},
        // A diamond of pixels loses a triangle of two by two at each corner.
        {"a diamond",
         5,
         5,
         [](int x, int y) { return std::abs(x - 2) + std::abs(y - 2) <= 2; },
         {{2, 0}, {3, 0}, {5, 2}, {5, 3}, {3, 5}, {2, 5}, {0, 3}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VisibleCover(Picture(c.width, c.height, c.visible), c.width, c.height), c.want);
    }
}

TEST(VisibleCover, TooFewPixelsGiveNothing) {
    const std::vector<std::uint8_t> pixels(4 * 4 - 1, 0xFF);
    EXPECT_TRUE(VisibleCover(pixels, 2, 2).empty());
    EXPECT_TRUE(VisibleCover(pixels, 0, 2).empty());
}

}  // namespace
}  // namespace kv::animator
