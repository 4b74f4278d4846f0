// Whether the logo's quad is magnified at every pixel, for the default camera
// at a few window sizes and turns.
#include "modules/animator/Magnified.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kv::animator {
namespace {

// The default scene: 90 degrees of view, 100 units back; turned by the
// given degrees about the view's axis (roll) and its x axis (tilt).
ProjectionRecord DefaultCamera(int width, int height, double roll, double tilt) {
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

constexpr CVector3 kQuad[4] = {{-60, -60, 0}, {60, -60, 0}, {60, 60, 0}, {-60, 60, 0}};

TEST(MagnifiedEverywhere, OnlyASquareQuadOfTwiceTheTexturesSize) {
    struct Case {
        int width, height;
        double roll, tilt;
        int texture;
        bool magnified;
    } cases[] = {
        {1280, 720, 0, 0, 128, true},    // 432 pixels a side
        {160, 120, 0, 0, 128, false},    // 72: minified
        {1280, 720, 0, 0, 256, false},   // 432 < 512
        {640, 480, 0, 0, 128, true},     // 288 >= 256
        {1280, 720, 90, 0, 128, true},   // turned a quarter: still square
        {1280, 720, 30, 0, 128, false},  // at an angle to the window
        {1280, 720, 0, 30, 128, false},  // seen at a slant
        {1280, 720, 0, 0, 0, false},     // no texture
        {0, 0, 0, 0, 128, false},        // no window
    };
    for (const Case& c : cases) {
        const ProjectionRecord r = DefaultCamera(c.width, c.height > 0 ? c.height : 1, c.roll, c.tilt);
        EXPECT_EQ(MagnifiedEverywhere(r, kQuad, c.texture, c.texture), c.magnified)
            << c.width << " x " << c.height << " roll " << c.roll << " tilt " << c.tilt << " texture " << c.texture;
    }
}

}  // namespace
}  // namespace kv::animator
