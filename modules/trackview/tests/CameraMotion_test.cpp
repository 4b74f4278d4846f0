// The arranger camera's motion on its own: pushes, decay, bounds, snapping,
// the glide behind recent positions, scroll fractions and the turn.
#include <gtest/gtest.h>

#include <vector>

#include "modules/trackview/ArrangerCameraMotion.h"

namespace kv::trackview {
namespace {

TEST(CameraMotion, PushesAddUpToTheLimitAndDecayWithTheFrameTime) {
    struct Case {
        const char* what;
        int pushes;
        float velocityAfterPushes;
        float frameTime;
        float velocityAfterFrame;
    } const cases[] = {
        {"three pushes", 3, 0.6f, 0.0f, 0.6f},
        {"six pushes are limited", 6, 1.0f, 0.05f, 0.0f},
        {"two pushes decay to 0, not below", 2, 0.4f, 0.05f, 0.0f},
        {"a short frame decays a little", 6, 1.0f, 0.01f, 0.8f},
    };
    for (const Case& c : cases) {
        CCameraMotion m;
        m.SetAcceleration(0.2f);
        m.SetBounds({-100, -100, -100}, {100, 100, 100});
        for (int i = 0; i < c.pushes; ++i) m.Push({1, 0, 0});
        EXPECT_NEAR(m.Velocity().x, c.velocityAfterPushes, 1e-5) << c.what;
        const float x = m.Position().x;
        m.Apply(c.frameTime);
        EXPECT_NEAR(m.Position().x - x, c.velocityAfterPushes, 1e-5) << c.what;
        EXPECT_NEAR(m.Velocity().x, c.velocityAfterFrame, 1e-5) << c.what;
    }
    // Backwards the same, towards 0 from below.
    CCameraMotion m;
    m.SetAcceleration(0.2f);
    m.Push({0, -2, 0});
    m.Apply(0.01f);
    EXPECT_NEAR(m.Velocity().y, -0.2f, 1e-5);
}

TEST(CameraMotion, APositionPushedPastABoundStopsThereOnThatAxisOnly) {
    CCameraMotion m;
    m.SetBounds({0, 0, -100}, {10, 10, 100});
    m.SetPosition({9.5f, 5, 0});
    m.SetVelocity({1, 0.5f, 0});
    m.Apply(0);
    EXPECT_EQ(m.Position().x, 10.0f);
    EXPECT_EQ(m.Velocity().x, 0.0f);
    EXPECT_EQ(m.Position().y, 5.5f);
    EXPECT_EQ(m.Velocity().y, 0.5f);
    // The axis limit is a further upper bound; the lower bound holds too.
    m.SetAxisLimit(1, 5.75f);
    m.SetVelocity({-20, 1, 0});
    m.Apply(0);
    EXPECT_EQ(m.Position().x, 0.0f);
    EXPECT_EQ(m.Position().y, 5.75f);
    EXPECT_EQ(m.Velocity(), CVec3{});
}

TEST(CameraMotion, SnapsToTheGridWhileSnappingIsOn) {
    CCameraMotion m;
    m.SetGridStep({4, -1, 0});
    m.SetGridOrigin({1, 0, 0});
    struct Case {
        float in, out;
    } const cases[] = {{6.9f, 5}, {-1.1f, -3}, {3.0f, 5}, {1.0f, 1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(m.Snap({c.in, 2.3f, 0}).x, c.out) << c.in;
        EXPECT_FLOAT_EQ(m.Snap({c.in, 2.3f, 0}).y, 2.3f) << "a step that is not positive";
    }
    m.SetSnapping(false);
    EXPECT_FLOAT_EQ(m.Snap({6.9f, 0, 0}).x, 6.9f);
}

TEST(CameraMotion, SmoothingWeightsRiseAndFall) {
    struct Case {
        int n;
        std::vector<float> weights;
        float sum;
    } const cases[] = {
        {5, {1, 2, 3, 2, 1}, 9},
        {15, {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}, 64},
        {1, {1}, 1},
        {2, {1, 2}, 3},
    };
    for (const Case& c : cases) {
        CCameraMotion m;
        m.SetSmoothingLength(c.n);
        ASSERT_EQ(m.Weights().size(), c.weights.size()) << c.n;
        for (size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_FLOAT_EQ(m.Weights()[i], c.weights[i] / c.sum) << c.n << " at " << i;
    }
    // Lengths that are not positive change nothing.
    CCameraMotion m;
    m.SetSmoothingLength(0);
    m.SetSmoothingLength(-3);
    EXPECT_EQ(m.SmoothingLength(), CCameraMotion::kDefaultSmoothing);
}

TEST(CameraMotion, TheEyeGlidesBehindThePosition) {
    CCameraMotion m;
    m.SetBounds({-100, -100, -100}, {100, 100, 100});
    m.SetSmoothingLength(5);
    m.SetPosition({9, 0, 0});
    // The old place is remembered 4 times, the new one once, with the
    // heaviest weights on the older samples still.
    m.Apply(0);
    EXPECT_NEAR(m.Eye().x, 9.0f * 1 / 9, 1e-5);
    for (int i = 0; i < 4; ++i) m.Apply(0);
    EXPECT_NEAR(m.Eye().x, 9.0f, 1e-5);
    // Length 1: the eye is the snapped position on the next step.
    m.SetGridStep({4, -1, -1});
    m.SetSmoothingLength(1);
    m.SetPosition({-6.9f, 0, 0});
    m.Apply(0);
    EXPECT_FLOAT_EQ(m.Eye().x, -8.0f);
    // An axis without smoothing shows its position at once.
    m.SetSmoothingLength(15);
    m.SetSmoothing(0, false);
    m.SetPosition({20, 3, 0});
    m.Apply(0);
    EXPECT_FLOAT_EQ(m.Eye().x, 20.0f);
    EXPECT_LT(m.Eye().y, 3.0f);
    // A jump leaves nothing to glide on its axis.
    m.JumpAxis(1, 7);
    m.Apply(0);
    EXPECT_FLOAT_EQ(m.Eye().y, 7.0f);
}

TEST(CameraMotion, ScrollFractionsPlaceThePosition) {
    CCameraMotion m;
    m.SetBounds({0, 10, -100}, {40, 20, 100});
    struct Case {
        int axis;
        float fraction;
        float x, y;
    } const cases[] = {
        {0, 0.5f, 20, 10}, {1, 1.0f, 20, 20}, {0, 2.0f, 40, 20}, {1, -1.0f, 40, 10}, {0, 0.0f, 0, 10},
    };
    for (const Case& c : cases) {
        m.SetScrollFraction(c.axis, c.fraction, true);
        EXPECT_FLOAT_EQ(m.Position().x, c.x) << c.axis << " " << c.fraction;
        EXPECT_FLOAT_EQ(m.Position().y, c.y) << c.axis << " " << c.fraction;
    }
    EXPECT_FLOAT_EQ(m.ToFraction({10, 15, 0}).x, 0.25f);
    EXPECT_FLOAT_EQ(m.ToFraction({10, 15, 0}).y, 0.5f);
}

TEST(CameraMotion, TurnsAboutTheDepthAxis) {
    ASSERT_FALSE(CCameraMotion::Rotated());
    {
        CCameraMotion m;
        m.SetSpin(45);
        m.Apply(0);
        // The axes turn by the angle of the step; the spin goes on.
        EXPECT_FLOAT_EQ(m.Angle(), 45.0f);
        EXPECT_TRUE(CCameraMotion::Rotated());
        m.Apply(0);
        EXPECT_NEAR(m.RightAxis().x, 0.70710678f, 1e-5);
        EXPECT_NEAR(m.RightAxis().y, 0.70710678f, 1e-5);
        EXPECT_NEAR(m.DownAxis().x, -0.70710678f, 1e-5);
        EXPECT_FLOAT_EQ(m.Angle(), 90.0f);
        // The key's reset: no angle, no spin.
        m.SetRotation(0);
        m.Apply(0);
        EXPECT_FLOAT_EQ(m.Angle(), 0.0f);
        EXPECT_FLOAT_EQ(m.RightAxis().x, 1.0f);
        EXPECT_FALSE(CCameraMotion::Rotated());
        m.SetRotation(10);
        EXPECT_TRUE(CCameraMotion::Rotated());
    }
    // A turned camera that goes takes its turn with it.
    EXPECT_FALSE(CCameraMotion::Rotated());
}

TEST(CameraMotion, StepsTellWhenTheEyeMoved) {
    CCameraMotion m;
    m.SetBounds({-100, -100, -100}, {100, 100, 100});
    EXPECT_TRUE(m.Apply(0));  // the first look
    EXPECT_FALSE(m.Apply(0));
    m.SetScrollFraction(0, 0.75f, false);
    bool notify = true;
    EXPECT_TRUE(m.Apply(0, &notify));
    EXPECT_FALSE(notify);
    m.SetPosition({m.Position().x + 0.0005f, m.Position().y, m.Position().z});
    // Moves below a thousandth are not worth a new picture.
    for (int i = 0; i < 20; ++i) m.Apply(0);
    EXPECT_FALSE(m.Apply(0, &notify));
    EXPECT_TRUE(notify);
}

}  // namespace
}  // namespace kv::trackview
