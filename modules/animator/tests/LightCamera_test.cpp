// The light and camera functions of the background clips, and where the
// camera aims.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/animator/ModuleRandom.h"
#include "modules/animator/Scene.h"
#include "modules/animator/clips/CameraFunction.h"
#include "modules/animator/clips/LightFunction.h"

namespace kv::animator {
namespace {

// Each test builds a frame at a chosen time, lets a function made by number change it through the
// context, then reads the camera, light or diffuse colour back. The context points at the camera
// and light beside it, so a frame must stay where it was built: a copy would still point into the
// original. The slots are left unset, and with none the camera aims at the origin. Random draws
// come from one generator shared by the whole module, so a test either resets it or checks only
// what holds for any draw.
struct LightFrame {
    CSceneCamera camera;
    CSceneLight light;
    RenderContext rc;
    LightFrame(double t) {
        rc.time = t;
        rc.camera = &camera;
        rc.light = &light;
        rc.diffuse = {1, 1, 1, 1};
    }
};

TEST(LightFunction, BeatKindsScaleTheDiffuseColour) {
    struct Case {
        int kind;
        double t;
        double factor;
        int positional;
    };
    // The fade runs from 1 down towards a floor of 0.1: here 0.1353 * 0.9 + 0.1 = 0.222. The float
    // constants are widened to double to match single-precision factors.
    const double e2 = std::exp(-2.0) * double(0.9f) + double(0.1f);
    const Case cases[] = {
        {1, 3.0, 1.0, 1},
        {1, 3.5, e2, 1},
        {2, 1.5, std::exp(-0.5) * double(0.9f) + double(0.1f), 1},
        {2, 2.5, e2, 1},
        {0, 3.5, 1.0, 0},
        {-3, 3.5, 1.0, 0},
        {12, 3.5, 1.0, 0},
        {3, 0.125, std::exp(-0.5) * double(0.9f) + double(0.1f), 1},
    };
    // A new frame for each case starts from white, so the colour read back is the factor itself.
    // Kinds 0, -3 and 12 leave it at 1 and are not positional. Kind 2 fades differently in
    // neighbouring beats: 0.646 at 1.5 but 0.222 at 2.5.
    for (const Case& c : cases) {
        LightFrame f(c.t);
        auto fn = CreateLightFunction(c.kind);
        fn->Apply(f.rc);
        EXPECT_NEAR(f.rc.diffuse.r, c.factor, 1e-6) << c.kind << " at " << c.t;
        EXPECT_NEAR(f.rc.diffuse.a, c.factor, 1e-6) << c.kind << " at " << c.t;
        EXPECT_EQ(fn->positional, c.positional) << c.kind;
        EXPECT_EQ(f.light.position, (CVector3{0, 500, 500})) << c.kind;
    }
}

TEST(LightFunction, ColourKindPulsesChannelsApart) {
    LightFrame f(0.0);
    CreateLightFunction(8)->Apply(f.rc);
    // (1 + 0.1353) / 2 = 0.568 for red and green while blue is full. Alpha has to stay exactly 1
    // here, though the beat kinds scale it too.
    const double rg = (1.0 + std::exp(-2.0)) / 2.0;
    EXPECT_NEAR(f.rc.diffuse.r, rg, 1e-6);
    EXPECT_NEAR(f.rc.diffuse.g, rg, 1e-6);
    EXPECT_NEAR(f.rc.diffuse.b, 1.0, 1e-6);
    EXPECT_EQ(f.rc.diffuse.a, 1.0f);
    EXPECT_EQ(f.light.position, (CVector3{0, 1000, 1000}));
}

TEST(LightFunction, MovingKinds) {
    TheModuleRandom().Reset();
    // Gliding from t = 2.3: the first target at once; at t = 6 the next.
    auto glide = CreateLightFunction(5);
    LightFrame f(2.3);
    glide->Apply(f.rc);
    // The distance from the origin closes in on 200 exponentially: 0.3 past t = 2 it is 200 * (1 -
    // e^-0.6), about 90.2.
    EXPECT_NEAR(f.light.position.Length(), 200.0 - (200.0 - 0.0) * std::exp(-2.0 * 0.3), 1e-6);
    // The generator's state shows whether a new target was drawn: unchanged at 5.9, changed at
    // 6.0.
    const std::uint32_t drawn = TheModuleRandom().State();
    f.rc.time = 5.9;
    glide->Apply(f.rc);
    EXPECT_EQ(TheModuleRandom().State(), drawn);
    f.rc.time = 6.0;
    glide->Apply(f.rc);
    EXPECT_NE(TheModuleRandom().State(), drawn);

    // Hopping: halfway, 25 units above the straight line.
    auto hop = CreateLightFunction(7);
    LightFrame h(0.0);
    h.light.position = {0, 0, 0};
    hop->Apply(h.rc);
    const CVector3 start = h.light.position;  // b = 0: still where it began
    h.rc.time = 1.0;
    hop->Apply(h.rc);
    // From y = 0 to a target at y = 50 the midpoint is 25, and the arc adds 25 more.
    EXPECT_NEAR(h.light.position.y, (start.y + 50.0) / 2.0 + 25.0, 1e-9);

    // Orbiting with no time passing stays put at radius 200.
    auto orbit = CreateLightFunction(6);
    LightFrame o(0.0);
    orbit->Start(o.rc);
    EXPECT_EQ(o.light.position, (CVector3{0, 200, 0}));
    // Pulled in to 50 by hand, the light must be pushed back out to 200 even though no time
    // passes, so the radius is restored on every step and cannot drift.
    o.light.position = {0, 50, 0};
    o.rc.framePeriod = 0.0;
    orbit->Apply(o.rc);
    EXPECT_NEAR(o.light.position.y, 200.0, 1e-9);
}

TEST(CameraFunction, AimsAtTheHeaviestTrack) {
    PerTrackSlot slots[3];
    slots[1].position[0] = 7;
    slots[1].weight = 3;
    slots[2].position[0] = 9;
    slots[2].weight = 3;
    RenderContext rc;
    // Without slots the target is the origin.
    EXPECT_EQ(CameraTarget(rc), (CVector3{}));
    rc.slot = slots;
    rc.slotCount = 3;
    // Slots 1 and 2 tie at weight 3, and the earlier one wins.
    EXPECT_EQ(CameraTarget(rc), (CVector3{7, 0, 0}));
    // A negative weight is never chosen, even when no slot has a better one.
    for (auto& s : slots) s.weight = -1;
    EXPECT_EQ(CameraTarget(rc), (CVector3{}));
}

TEST(CameraFunction, FieldsOfViewAndPositions) {
    struct Case {
        int type;
        double t;
        double fov;
    };
    const Case cases[] = {{0, 0, 90}, {99, 3, 90},   {7, 0, 60}, {7, 4, 120}, {7, 8, 60},
                          {8, 1, 90}, {8, 3.5, 130}, {3, 0, 70}, {4, 0, 40},  {9, 0, 90}};
    for (const Case& c : cases) {
        LightFrame f(c.t);
        // The aim is the origin, so the camera must not stand there: a zero vector has no
        // direction to normalise.
        f.camera.position = {0, 0, 100};  // where the last frame left it
        CreateCameraFunction(c.type)->Apply(f.rc);
        EXPECT_NEAR(f.camera.fieldOfView, c.fov, 1e-9) << c.type << " at " << c.t;
        EXPECT_NEAR(f.camera.direction.Length(), 1.0, 1e-9) << c.type;
    }
    LightFrame rest(0.0);
    CreateCameraFunction(0)->Apply(rest.rc);
    EXPECT_EQ(rest.camera.position, (CVector3{0, 0, 100}));
    EXPECT_EQ(rest.camera.direction, (CVector3{0, 0, -1}));
    EXPECT_NEAR(rest.camera.right.x, 1.0, 1e-12);  // direction x (0, 1, 0)

    // Type 8 moves 30 % closer at the peak.
    LightFrame near(3.5);
    CreateCameraFunction(8)->Apply(near.rc);
    // Type 2 at the same moment gives the full distance to compare with, so the test needs no
    // position of its own.
    LightFrame far(3.5);
    CreateCameraFunction(2)->Apply(far.rc);
    EXPECT_NEAR(near.camera.position.Length(), 0.7 * far.camera.position.Length(), 1e-9);
}

TEST(CameraFunction, CornersNeverRepeatAndShakesStayPositive) {
    // One function object serves all twenty beats, since it has to know its previous corner to
    // avoid it.
    auto corners = CreateCameraFunction(7);
    LightFrame f(0.0);
    // No corner lies this far out, so the first comparison cannot fail.
    CVector3 last{1e9, 0, 0};
    for (int beat = 0; beat < 20; ++beat) {
        f.rc.time = beat + 0.999;  // near the end of the segment: at its corner
        corners->Apply(f.rc);
        f.rc.time = beat + 1.0;
        // Rounding takes off the little way still to go at 0.999, so equal corners compare equal.
        const CVector3 corner{std::round(f.camera.position.x), std::round(f.camera.position.y), 0};
        EXPECT_FALSE(corner == last) << beat;
        last = corner;
    }
    auto shake = CreateCameraFunction(6);
    // The sideways shake is bounded by 10 at the start of a beat and by 10 * e^-2 = 1.35 halfway
    // through. Only bounds are checked because the offsets are random; in depth the shake only
    // adds to 100.
    for (double t : {0.0, 1.0, 0.5}) {
        LightFrame s(t);
        shake->Apply(s.rc);
        EXPECT_GE(s.camera.position.x, 0.0);
        EXPECT_LE(s.camera.position.x, 10.0 * std::exp(-4.0 * std::fmod(t, 1.0)) + 1e-9);
        EXPECT_GE(s.camera.position.z, 100.0);
    }
}

}  // namespace
}  // namespace kv::animator
