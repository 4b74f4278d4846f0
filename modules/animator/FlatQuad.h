#pragma once
// Where a textured quad lies flat in the window: seen straight on, its sides
// square to the window's, so that the texture point each pixel samples is an
// affine function of the pixel's place. A picture made once for exactly
// those pixels then draws the quad texel for pixel.
#include <array>
#include <optional>
#include <span>

#include "modules/animator/Vector3.h"
#include "modules/animator/clips/Projection.h"

namespace kv::animator {

struct FlatQuad {
    // The window's pixels whose centres lie in the quad or on its edges.
    int x = 0, y = 0, width = 0, height = 0;
    // The texture point at a window point (wx, wy): s = s0 + sx wx + sy wy,
    // t = t0 + tx wx + ty wy.
    double s0 = 0, sx = 0, sy = 0, t0 = 0, tx = 0, ty = 0;
    // The corners' window points.
    std::array<double, 4> cornerX{}, cornerY{};

    double S(double wx, double wy) const { return s0 + sx * wx + sy * wy; }
    double T(double wx, double wy) const { return t0 + tx * wx + ty * wy; }
    friend bool operator==(const FlatQuad&, const FlatQuad&) = default;
};

// The corners go in the order of their texture points (0,0), (1,0), (1,1),
// (0,1). Nothing when the quad is seen at a slant or turned at an angle to
// the window's sides, or covers no pixel of the viewport; the pixels are
// those inside the viewport.
std::optional<FlatQuad> FlatInWindow(const ProjectionRecord& r, std::span<const CVector3, 4> corners);

}  // namespace kv::animator
