/*
 * Finds the octagon in one pass over the rows. The first and last visible pixel of a row are
 * enough, since no pixel between them can push x, y, x + y or x - y further out.
 */
#include "modules/animator/VisibleCover.h"

#include <algorithm>
#include <limits>

namespace kv::animator {

std::vector<std::array<double, 2>> VisibleCover(std::span<const std::uint8_t> pixels, int width, int height) {
    constexpr int kBytes = 4, kAlpha = 3;
    // An empty size or a buffer too short for it counts as nothing visible.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height) * kBytes) return {};
    constexpr int kNone = std::numeric_limits<int>::max();
    // Over the visible pixels' squares: x, y, x + y and x - y at their least
    // and most.
    int xMin = kNone, xMax = -kNone, yMin = kNone, yMax = -kNone;
    int sumMin = kNone, sumMax = -kNone, diffMin = kNone, diffMax = -kNone;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + std::size_t(y) * std::size_t(width) * kBytes;
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (row[x * kBytes + kAlpha] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        xMin = std::min(xMin, first);
        xMax = std::max(xMax, last + 1);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y + 1);
        sumMin = std::min(sumMin, first + y);
        sumMax = std::max(sumMax, last + y + 2);
        diffMin = std::min(diffMin, first - y - 1);
        diffMax = std::max(diffMax, last + 1 - y);
    }
    if (xMin == kNone) return {};
    const auto at = [](int x, int y) { return std::array<double, 2>{double(x), double(y)}; };
    // Each corner is where a box side meets a diagonal limit. A single pixel at (2, 3) has sums 5
    // to 7 and differences -2 to 0, and its eight corners fall together on the four of its square.
    return {at(sumMin - yMin, yMin), at(diffMax + yMin, yMin), at(xMax, xMax - diffMax), at(xMax, sumMax - xMax),
            at(sumMax - yMax, yMax), at(diffMin + yMax, yMax), at(xMin, xMin - diffMin), at(xMin, sumMin - xMin)};
}

}  // namespace kv::animator
