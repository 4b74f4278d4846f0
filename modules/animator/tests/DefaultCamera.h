#pragma once
// The matrices and viewport of the default scene (90 degrees of view, 100
// units back) at a window size, turned by the given degrees about the view's
// axis (roll) and its x axis (tilt): what the logo's quad is drawn through.
#include <cmath>
#include <numbers>

#include "modules/animator/clips/Projection.h"

namespace kv::animator::test {

inline ProjectionRecord DefaultCamera(int width, int height, double roll = 0, double tilt = 0) {
    ProjectionRecord r{};
    const double aspect = double(width) / double(height), n = 1.0, f = 1000.0;
    const double p[16] = {1.0 / aspect, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
    for (int i = 0; i < 16; ++i) r.projection[i] = p[i];
    const double cr = std::cos(roll * std::numbers::pi / 180), sr = std::sin(roll * std::numbers::pi / 180);
    const double ct = std::cos(tilt * std::numbers::pi / 180), st = std::sin(tilt * std::numbers::pi / 180);
    // Translate(0, 0, -100) * RotateZ(roll) * RotateX(tilt), column-major.
    const double m[16] = {cr, sr, 0, 0, -sr * ct, cr * ct, st, 0, sr * st, -cr * st, ct, 0, 0, 0, -100, 1};
    for (int i = 0; i < 16; ++i) r.modelview[i] = m[i];
    r.viewport[2] = width;
    r.viewport[3] = height;
    return r;
}

// The logo's quad.
inline constexpr CVector3 kLogoQuad[4] = {{-60, -60, 0}, {60, -60, 0}, {60, 60, 0}, {-60, 60, 0}};

}  // namespace kv::animator::test
