/*
 * Projects the four corners to the window, checks that they form an upright rectangle, then
 * compares its sides with the texture's size. Any doubt answers false.
 */
#include "modules/animator/Magnified.h"

#include <array>
#include <cmath>

namespace kv::animator {

bool MagnifiedEverywhere(const ProjectionRecord& r, std::span<const CVector3, 4> corners, int textureWidth,
                         int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return false;
    std::array<CVector3, 4> w;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = Project(r, corners[i]);
        if (!p) return false;
        w[i] = *p;
    }
    // Half a pixel of slack: a quad seen at a slant is no rectangle.
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 0.5; };
    const bool sAlongX = same(w[0].y, w[1].y) && same(w[3].y, w[2].y) && same(w[0].x, w[3].x) && same(w[1].x, w[2].x);
    // The quad turned by a quarter: s runs up or down the window.
    const bool sAlongY = same(w[0].x, w[1].x) && same(w[3].x, w[2].x) && same(w[0].y, w[3].y) && same(w[1].y, w[2].y);
    if (!sAlongX && !sAlongY) return false;
    // Lengths hold for both orientations; a 64 by 32 texture needs at least 128 by 64 pixels.
    const double s = std::hypot(w[1].x - w[0].x, w[1].y - w[0].y);
    const double t = std::hypot(w[3].x - w[0].x, w[3].y - w[0].y);
    return s >= 2.0 * textureWidth && t >= 2.0 * textureHeight;
}

}  // namespace kv::animator
