// Whether the logo's quad is magnified at every pixel, and where it lies flat
// on the window's pixels, for the default camera at a few window sizes and
// turns.
#include "modules/animator/Magnified.h"

#include <gtest/gtest.h>

#include <optional>

#include "modules/animator/FlatQuad.h"
#include "modules/animator/tests/DefaultCamera.h"

namespace kv::animator {
namespace {

using test::DefaultCamera;
using test::kLogoQuad;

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
        EXPECT_EQ(MagnifiedEverywhere(r, kLogoQuad, c.texture, c.texture), c.magnified)
            << c.width << " x " << c.height << " roll " << c.roll << " tilt " << c.tilt << " texture " << c.texture;
    }
}

}  // namespace
}  // namespace kv::animator

namespace kv::animator {
namespace {

TEST(FlatInWindow, ThePixelsOfAQuadSeenStraightOnAndWhatTheySample) {
    struct Case {
        int width, height;
        double roll, tilt;
        bool flat;
        int x, y, w, h;  // the pixels covered
    } cases[] = {
        {1280, 720, 0, 0, true, 424, 144, 432, 432},   // corners on pixel edges
        {161, 121, 0, 0, true, 44, 24, 73, 73},        // corners at 44.2 and 116.8
        {1280, 720, 90, 0, true, 424, 144, 432, 432},  // turned a quarter: s runs up the window
        {200, 720, 0, 0, true, 0, 144, 200, 432},      // wider than the viewport
        {1280, 720, 30, 0, false, 0, 0, 0, 0},         // at an angle to the window
        {1280, 720, 0, 30, false, 0, 0, 0, 0},         // seen at a slant
        {0, 1, 0, 0, false, 0, 0, 0, 0},               // no window
    };
    const double cornerST[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " roll " << c.roll << " tilt " << c.tilt);
        const std::optional<FlatQuad> q = FlatInWindow(DefaultCamera(c.width, c.height, c.roll, c.tilt), kLogoQuad);
        ASSERT_EQ(q.has_value(), c.flat);
        if (!q) continue;
        EXPECT_EQ(q->x, c.x);
        EXPECT_EQ(q->y, c.y);
        EXPECT_EQ(q->width, c.w);
        EXPECT_EQ(q->height, c.h);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(q->S(q->cornerX[i], q->cornerY[i]), cornerST[i][0], 1e-9) << "corner " << i;
            EXPECT_NEAR(q->T(q->cornerX[i], q->cornerY[i]), cornerST[i][1], 1e-9) << "corner " << i;
        }
    }
}

// At 1280 x 720 the quad's corners lie on pixel edges: the first pixel's
// centre samples half a pixel into the texture, along x unturned and along y
// turned a quarter.
TEST(FlatInWindow, TheFirstPixelSamplesHalfAPixelIn) {
    const double half = 0.5 / 432;
    const std::optional<FlatQuad> q = FlatInWindow(DefaultCamera(1280, 720), kLogoQuad);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->S(424.5, 144.5), half, 1e-12);
    EXPECT_NEAR(q->T(424.5, 144.5), half, 1e-12);
    const std::optional<FlatQuad> turned = FlatInWindow(DefaultCamera(1280, 720, 90), kLogoQuad);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->sx, 0.0, 1e-12);
    EXPECT_NEAR(turned->sy, 1.0 / 432, 1e-12);
    EXPECT_NEAR(turned->S(424.5, 144.5), half, 1e-12);
    EXPECT_NEAR(turned->T(424.5, 144.5), 1.0 - half, 1e-12);
}

}  // namespace
}  // namespace kv::animator
