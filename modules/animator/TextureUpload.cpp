/*
 * Makes the decisions of a texture upload that need no GL call: the side length, the formats, the
 * cleared border pixels, and the filter and wrap modes. Nothing is kept between calls.
 */
#include "modules/animator/TextureUpload.h"

#include <algorithm>

namespace kv::animator {

// Rounds down to a power of two, but not below 4: 100 gives 64. Above maxSize the limit is
// returned as it is, so 300 with a limit of 256 gives 256.
int UploadSide(int side, int maxSize) {
    if (side <= 0) return 1;
    if (side > maxSize) return maxSize;
    int p = 4;
    while (p * 2 <= side) p *= 2;
    return p;
}

UploadFormat FormatFor(int bytesPerPixel, bool sixteenBit) {
    switch (bytesPerPixel) {
        case 3:
            return {kGlBgr, sixteenBit ? kGlRgb5 : kGlRgb8};
        case 4:
            return {kGlBgra, sixteenBit ? kGlRgba4 : kGlRgba8};
        default:
            return {kGlAlpha, kGlAlpha8};
    }
}

// An axis that does not tile gets zeroed edge pixels, so clamped sampling past that edge reads
// zero. rows must hold height times rowSize bytes.
void ClearBorders(std::span<std::uint8_t> rows, int width, int height, int bytesPerPixel, int rowSize, bool tileS,
                  bool tileT) {
    if (width <= 0 || height <= 0) return;
    auto rowAt = [&](int y) { return rows.subspan(std::size_t(y) * std::size_t(rowSize), std::size_t(rowSize)); };
    if (!tileT) {
        auto first = rowAt(0), last = rowAt(height - 1);
        std::fill(first.begin(), first.end(), std::uint8_t{0});
        std::fill(last.begin(), last.end(), std::uint8_t{0});
    }
    if (!tileS) {
        for (int y = 0; y < height; ++y) {
            auto row = rowAt(y);
            std::fill_n(row.begin(), bytesPerPixel, std::uint8_t{0});
            // The last pixel, not the row's padding: 10 pixels of 3 bytes put it at byte 27.
            std::fill_n(row.begin() + std::ptrdiff_t((width - 1) * bytesPerPixel), bytesPerPixel, std::uint8_t{0});
        }
    }
}

unsigned MinFilterFor(int level, bool linear) {
    if (level <= 0) return linear ? kGlLinear : kGlNearest;
    if (level == 1) return linear ? kGlLinearMipmapNearest : kGlNearestMipmapNearest;
    return linear ? kGlLinearMipmapLinear : kGlNearestMipmapLinear;
}

unsigned WrapFor(int clamp) { return clamp != 0 ? kGlClampToEdge : kGlRepeat; }

}  // namespace kv::animator
