/*
 * Compares the early reflections' block processing with a plain per-sample tap sum, and checks the
 * geometry of the room model. Both sides of the comparison use the same two-tap set and the same
 * inputs, while ring size, block length, vector width and mixing mode vary. The processor keeps
 * its input history in a ring between calls, so the blocks of one signal must be passed in order
 * to one object. The room tests call the model directly and process no audio.
 */
#include "effects/dsp/EarlyReflections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/dsp/RoomModel.h"

using namespace kv::dsp;

namespace {

// The first letter of a gain names the input and the second the output, as Reference applies them.
// The longest delay is 10, and the right delay of 0 reads the sample that has just come in. For a
// constant input of 1 the left gains add up to 3.25.
EarlyTaps TwoTaps() {
    EarlyTaps t;
    t.delayL = {3, 10};
    t.delayR = {5, 0};
    t.gainLL = {0.5f, 0.25f};
    t.gainLR = {0.125f, 1.0f};
    t.gainRL = {2.0f, 0.5f};
    t.gainRR = {1.0f, -1.0f};
    return t;
}

// Straight per-sample sum of the taps over the whole input history.
void Reference(const EarlyTaps& t, const std::vector<float>& inL, const std::vector<float>& inR,
               std::vector<float>& outL, std::vector<float>& outR) {
    for (std::size_t n = 0; n < inL.size(); ++n) {
        float l = 0, r = 0;
        for (std::size_t i = 0; i < t.delayL.size(); ++i) {
            // The index is signed so that it can fall before the start: frame 2 with delay 3 gives
            // -1, which reads as silence.
            const long a = static_cast<long>(n) - t.delayL[i];
            const long b = static_cast<long>(n) - t.delayR[i];
            const float xl = a >= 0 ? inL[static_cast<std::size_t>(a)] : 0.0f;
            const float xr = b >= 0 ? inR[static_cast<std::size_t>(b)] : 0.0f;
            l += t.gainLL[i] * xl + t.gainRL[i] * xr;
            r += t.gainLR[i] * xl + t.gainRR[i] * xr;
        }
        // Results are appended, so the caller has to pass empty vectors for the indices to line
        // up.
        outL.push_back(l);
        outR.push_back(r);
    }
}

}  // namespace

TEST(EarlyReflections, BlocksAcrossTheRingEndMatchTheTapSum) {
    cEarlyReflections<float> e(kSampleRate, TwoTaps());
    e.SetBufferSize(16 + 10);  // 32: blocks of 7 wrap at every fifth block or so
    ASSERT_EQ(e.RingSize(), 32);
    std::vector<float> inL(200), inR(200);
    for (std::size_t i = 0; i < inL.size(); ++i) {
        // The inputs are small whole numbers and the gains are powers of two, so the sums are
        // exact in float and the order in which a vector body adds them cannot change the result.
        inL[i] = static_cast<float>((i * 37) % 11) - 5.0f;
        inR[i] = static_cast<float>((i * 13) % 7) - 3.0f;
    }
    std::vector<float> wantL, wantR;
    Reference(TwoTaps(), inL, inR, wantL, wantR);
    std::vector<float> outL(inL.size(), 99.0f), outR(inL.size(), 99.0f);  // stale contents must not leak
    for (std::size_t o = 0; o < inL.size(); o += 7) {
        // 200 is 28 blocks of 7 plus 4, so the last block is shorter.
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(7, inL.size() - o));
        e.Process(&inL[o], &inR[o], &outL[o], &outR[o], n, false);
    }
    for (std::size_t i = 0; i < inL.size(); ++i) {
        EXPECT_FLOAT_EQ(outL[i], wantL[i]) << i;
        EXPECT_FLOAT_EQ(outR[i], wantR[i]) << i;
    }
}

// The same, in pieces of many lengths, in eight-lane vectors where the
// processor has them and in four-lane ones, storing and mixing into the output.
TEST(EarlyReflections, EveryVectorWidthMatchesTheTapSum) {
    struct Case {
        const char* name;
        std::int32_t ring, piece;
        bool narrow, accumulate;
    };
    // Each ring holds the piece plus the longest delay of 10: 33 + 10 fits 64, and 6 + 10 fills 16
    // exactly. A longer piece or delay needs a larger ring here. Pieces of 33, 5 and 6 are not
    // multiples of the lane count and leave samples over after whole vectors.
    const std::vector<Case> cases = {
        {"pieces of 16, wide", 32, 16, false, false}, {"pieces of 16, narrow", 32, 16, true, false},
        {"pieces of 33, wide", 64, 33, false, false}, {"pieces of 33, narrow", 64, 33, true, true},
        {"pieces of 5, wide", 16, 5, false, true},    {"pieces of 6, narrow", 16, 6, true, false},
    };
    std::vector<float> inL(300), inR(300);
    for (std::size_t i = 0; i < inL.size(); ++i) {
        inL[i] = static_cast<float>((i * 37) % 11) - 5.0f;
        inR[i] = static_cast<float>((i * 13) % 7) - 3.0f;
    }
    std::vector<float> wantL, wantR;
    Reference(TwoTaps(), inL, inR, wantL, wantR);
    for (const auto& c : cases) {
        cEarlyReflections<float> e(kSampleRate, TwoTaps());
        e.SetBufferSize(c.ring);
        ASSERT_EQ(e.RingSize(), c.ring) << c.name;
        if (c.narrow) e.UseNarrowVectors();
        // When mixing, the output starts at 1.5 and must end at the sum plus 1.5. When storing, it
        // starts at 99, which has to vanish, so the expected offset is 0.
        const float base = c.accumulate ? 1.5f : 0.0f;
        std::vector<float> outL(inL.size(), c.accumulate ? base : 99.0f), outR = outL;
        for (std::size_t o = 0; o < inL.size(); o += static_cast<std::size_t>(c.piece)) {
            const auto n =
                static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(c.piece), inL.size() - o));
            e.Process(&inL[o], &inR[o], &outL[o], &outR[o], n, c.accumulate);
        }
        for (std::size_t i = 0; i < inL.size(); ++i) {
            ASSERT_FLOAT_EQ(outL[i], wantL[i] + base) << c.name << " " << i;
            ASSERT_FLOAT_EQ(outR[i], wantR[i] + base) << c.name << " " << i;
        }
    }
}

TEST(EarlyReflections, OutputGainRules) {
    std::vector<float> inL(64, 1.0f), inR(64, 1.0f);
    {
        cEarlyReflections<float> e(kSampleRate, TwoTaps());
        e.SetBufferSize(64);
        e.SetOutput(0.0f, 0.5f);
        std::vector<float> outL(64, 7.0f), outR(64, 7.0f);
        // A gain of 0 clears the output even though accumulate is set: the caller's 7s become 0
        // and are not kept.
        e.Process(inL.data(), inR.data(), outL.data(), outR.data(), 64, true);
        EXPECT_EQ(outL, std::vector<float>(64, 0.0f));
        EXPECT_EQ(outR, std::vector<float>(64, 0.0f));
    }
    {
        // 0 < gain < 1 smooths: y = x * g + c * state.
        cEarlyReflections<float> e(kSampleRate, TwoTaps());
        e.SetBufferSize(64);
        e.SetOutput(0.5f, 0.5f);
        std::vector<float> outL(64), outR(64);
        e.Process(inL.data(), inR.data(), outL.data(), outR.data(), 64, false);
        // At sample 20 every tap is full: L sum = 0.5 + 0.25 + 2 + 0.5 = 3.25.
        float state = 0.0f;
        std::vector<float> wantL, wantR;
        Reference(TwoTaps(), inL, inR, wantL, wantR);
        // The recursion settles at 3.25, because 3.25 * 0.5 + 0.5 * 3.25 gives 3.25 again. The
        // left tap sum is constant from sample 10 on and the remaining gap halves with each
        // sample, so by sample 63 it is far below the 1e-4 allowed.
        for (int t = 0; t < 64; ++t) state = wantL[static_cast<std::size_t>(t)] * 0.5f + 0.5f * state;
        EXPECT_FLOAT_EQ(outL[63], state);
        EXPECT_NEAR(outL[63], 3.25f, 1e-4f);
    }
    {
        // With accumulate every contribution adds to the caller's samples.
        cEarlyReflections<float> e(kSampleRate, TwoTaps());
        e.SetBufferSize(64);
        std::vector<float> outL(64, 1.0f), outR(64, 1.0f);
        e.Process(inL.data(), inR.data(), outL.data(), outR.data(), 64, true);
        // SetOutput was not called, and the full tap sum arrives unsmoothed on top of the caller's
        // 1.
        EXPECT_FLOAT_EQ(outL[63], 1.0f + 3.25f);
    }
}

TEST(RoomModel, MirrorPointReflectsInTheWallPlane) {
    RoomModel room("r");
    room.scale = 2.0;
    // The wall's distance of 1 is multiplied by the scale of 2, but the point is not scaled: x
    // becomes 2 * 2 - 0.5 = 3.5. The other coordinates lie along the wall and stay as they are.
    const Point3 p = room.MirrorPoint({0.5, 1.0, -1.0}, Wall{1, 0, 0, 1.0, 1.0});  // plane x = 2
    EXPECT_DOUBLE_EQ(p.x, 3.5);
    EXPECT_DOUBLE_EQ(p.y, 1.0);
    EXPECT_DOUBLE_EQ(p.z, -1.0);
}

TEST(RoomModel, EarPathsAreSymmetricStraightAheadAndFiniteInsideTheHead) {
    RoomModel room("r");
    room.absorption = 1.0;
    const Point3 listener{0, 0, 0};
    const EarPathResult ahead = room.EarPaths({0, 3, 0}, listener, 0.0);
    EXPECT_DOUBLE_EQ(ahead.delay1, ahead.delay2);
    EXPECT_DOUBLE_EQ(ahead.gain1, ahead.gain2);
    // Tangent plus arc: a little longer than the straight distance.
    EXPECT_GT(ahead.delay1 * room.speedOfSound, 3.0);
    // Delay times speed of sound gives the path length. The tangent alone is shorter than 3, so
    // the lower bound holds only with the arc included; the upper bound allows a quarter turn
    // around the head.
    EXPECT_LT(ahead.delay1 * room.speedOfSound, 3.0 + room.headRadius * std::numbers::pi / 2);

    // A source on the x axis is nearer to one ear, so the two delays must part.
    const EarPathResult side = room.EarPaths({3, 0, 0}, listener, 0.0);
    EXPECT_NE(side.delay1, side.delay2);

    // The first point is the head's centre, where dividing by the distance would not be finite.
    // The second is about 0.022 away from it; no tangent can be drawn from inside the head, and
    // the square root for its length would give NaN.
    for (const Point3& p : {Point3{0, 0, 0}, Point3{0.01, 0.02, 0}}) {
        const EarPathResult r = room.EarPaths(p, listener, 0.0);
        EXPECT_TRUE(std::isfinite(r.gain1) && std::isfinite(r.gain2) && std::isfinite(r.delay1) &&
                    std::isfinite(r.delay2));
    }
}
