/*
 * Filters a texture once, bilinearly, into one four-byte pixel for each pixel a flat quad covers.
 * SampleOnPixels walks the quad row by row, turns each pixel centre into texture coordinates and
 * blends the two taps TapsAt gives per axis, with Wrap keeping their indices inside the texture.
 */
#include "modules/animator/PixelSamples.h"

#include <algorithm>
#include <cmath>

namespace kv::animator {
namespace {

// The texel index a filter tap reads along one axis: clamped to the edge
// texels, or repeated.
int Wrap(int i, int size, bool clamp) {
    if (clamp) return std::clamp(i, 0, size - 1);
    // The remainder takes the sign of i, so a tap before the first texel needs size added: -1 in a
    // size of 4 gives -1, then 3.
    const int m = i % size;
    return m < 0 ? m + size : m;
}

// The two taps along one axis at texture coordinate c and the second's weight.
struct Taps {
    int first, second;
    double weight;
};
Taps TapsAt(double c, int size, bool clamp) {
    // Texel i has its centre at (i + 0.5) / size, hence the half. With c = 0.5 and size 4, u is
    // 1.5: texels 1 and 2, weight 0.5.
    const double u = c * size - 0.5;
    const double below = std::floor(u);
    const int i = int(below);
    return {Wrap(i, size, clamp), Wrap(i + 1, size, clamp), u - below};
}

}  // namespace

std::vector<std::uint8_t> SampleOnPixels(std::span<const std::uint8_t> texels, int width, int height, bool clampS,
                                         bool clampT, const FlatQuad& quad) {
    if (width <= 0 || height <= 0 || quad.width <= 0 || quad.height <= 0 ||
        texels.size() < std::size_t(width) * std::size_t(height) * kSampleBytes)
        return {};
    std::vector<std::uint8_t> out(std::size_t(quad.width) * std::size_t(quad.height) * kSampleBytes);
    std::uint8_t* to = out.data();
    const auto at = [&](int x, int y) {
        return texels.data() + (std::size_t(y) * std::size_t(width) + x) * kSampleBytes;
    };
    for (int row = 0; row < quad.height; ++row) {
        // The 0.5 moves from the pixel's corner to its centre, where GL samples.
        const double wy = quad.y + row + 0.5;
        for (int col = 0; col < quad.width; ++col) {
            const double wx = quad.x + col + 0.5;
            const Taps s = TapsAt(quad.S(wx, wy), width, clampS);
            const Taps t = TapsAt(quad.T(wx, wy), height, clampT);
            const std::uint8_t *p00 = at(s.first, t.first), *p10 = at(s.second, t.first);
            const std::uint8_t *p01 = at(s.first, t.second), *p11 = at(s.second, t.second);
            for (int c = 0; c < kSampleBytes; ++c) {
                const double lower = p00[c] + (p10[c] - p00[c]) * s.weight;
                const double upper = p01[c] + (p11[c] - p01[c]) * s.weight;
                *to++ = std::uint8_t(std::lround(lower + (upper - lower) * t.weight));
            }
        }
    }
    return out;
}

}  // namespace kv::animator
