// The module's random sequence and its vector maths.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {
namespace {

TEST(ModuleRandom, FollowsTheClassicSequenceFromStateOne) {
    ModuleRandom random;
    // The first values of the C library's sequence with seed 1.
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
    EXPECT_EQ(random.Next(), 26500);
    // Reset goes back to state one, so the sequence starts again at 41.
    random.Reset();
    EXPECT_EQ(random.Next(), 41);
}

// A zero vector has no length to divide by, so it is returned unchanged. For (3, 0, 4) the length
// is 5 and z becomes 4 / 5 = 0.8.
TEST(Vector3, NormalisingZeroStaysZero) {
    CVector3 zero;
    CVector3 n = zero.Normalized();
    EXPECT_EQ(n, zero);
    EXPECT_DOUBLE_EQ(CVector3({3, 0, 4}).Normalized().z, 0.8);
}

TEST(Vector3, RotatesAboutAnAxisOfAnyLength) {
    // The axis has length 2 and must not scale the result: a quarter turn about z takes x to y.
    CVector3 r = CVector3{1, 0, 0}.RotatedAbout({0, 0, 2}, std::numbers::pi / 2);
    EXPECT_NEAR(r.x, 0.0, 1e-12);
    EXPECT_NEAR(r.y, 1.0, 1e-12);
    EXPECT_NEAR(r.z, 0.0, 1e-12);
}

TEST(OrientedFrame, DefaultsLookDownTheNegativeZAxis) {
    COrientedFrame f;
    EXPECT_EQ(f.position, (CVector3{0, 0, 0}));
    EXPECT_EQ(f.direction, (CVector3{0, 0, -1}));
    EXPECT_EQ(f.up, (CVector3{0, 1, 0}));
    // This is direction cross up, so the three axes agree.
    EXPECT_EQ(f.right, (CVector3{1, 0, 0}));
}

}  // namespace
}  // namespace kv::animator
