#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "legacy/engine/EffectChain.h"
#include "legacy/engine/EffectTables.h"
#include "legacy/engine/GrainShifter.h"
#include "legacy/engine/VoiceBlockMix.h"
#include "testing/ToneMeasure.h"

using namespace kv::legacy;

namespace {

constexpr int kEffectsBeat = 75600;

std::vector<std::int16_t> RunChain(EffectChain& chain, const std::vector<std::int16_t>& in, const EffectCoefficients& c,
                                   int stretch = 0) {
    std::vector<std::int16_t> out(in.size());
    chain.Run(out, in, 0, c, stretch);
    return out;
}

std::vector<std::int16_t> Sine(double hz, int n, double amplitude) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0));
    return s;
}

// The pitch over a stretch of samples.
double Frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return kv::test::ToneHertz(std::span<const std::int16_t>(s).subspan(from, to - from));
}

}  // namespace

TEST(EffectTables, WindowAndCurve) {
    const EffectTables& t = SharedEffectTables();
    ASSERT_EQ(t.Window().size(), 47250u);
    EXPECT_EQ(t.Window()[0], static_cast<std::int32_t>(8192.0 * std::exp(-6.25)));
    EXPECT_EQ(t.Window()[47249], t.Window()[0]);
    EXPECT_EQ(t.Window()[23625], t.Window()[23624]);
    EXPECT_GE(t.Window()[23624], 8191);
    const std::pair<int, int> curve[] = {{0, 14384}, {1, 14385}, {-1, -14385}, {0x3830, 0}, {-32768, -18384}};
    for (auto [x, y] : curve) EXPECT_EQ(t.Curve(x), y) << x;
}

TEST(EffectChain, StagesOffHoldTheInputAndStretchModeBypasses) {
    EffectChain chain(kEffectsBeat);
    const EffectCoefficients off{};
    const std::vector<std::int16_t> in = {-32768, -32767, 0, 5, 32767};
    EXPECT_EQ(RunChain(chain, in, off), (std::vector<std::int16_t>{-32767, -32767, 0, 5, 32767}));
    EffectCoefficients all{};
    all.distortionOn = all.filterOn = all.echoOn = all.robotOn = all.volumeOn = 1;
    all.curveMix = 4096;
    EXPECT_EQ(RunChain(chain, in, all, 1), in);
}

TEST(EffectChain, SlewLimitsTheCurveJumpAndUnitSmoothingPasses) {
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.distortionOn = 1;
    c.curveMix = 4096;
    // The slew limiter runs with the distortion; a large start step keeps it
    // out of the way of the table check.
    const std::vector<std::int16_t> in = {0, 0, 0};
    const auto out = RunChain(chain, in, c);
    EXPECT_EQ(out[0], 512);  // limited: 14384 is more than one step away from 0
    EffectChain fresh(kEffectsBeat);
    c.distortionOn = 0;
    c.filterOn = 1;
    c.smoothLength = 1;
    c.smoothGain = 16384;
    c.filterDry = 8192;
    c.filterWet = 0;
    EXPECT_EQ(RunChain(fresh, {100, -200, 300}, c), (std::vector<std::int16_t>{100, -200, 300}));
}

TEST(EffectChain, CurveMixWithoutLimiterGivesTheCurveEntries) {
    // Distortion always arms the limiter, so step through it slowly: feed the
    // same value until the output settles on the curve entry.
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.distortionOn = 1;
    c.curveMix = 4096;
    const struct { std::int16_t in, out; } cases[] = {{0, 14384}, {1, 14385}, {-1, -14385}};
    for (const auto& k : cases) {
        const auto out = RunChain(chain, std::vector<std::int16_t>(64, k.in), c);
        EXPECT_EQ(out.back(), k.out) << k.in;
    }
}

TEST(EffectChain, SlopeDistortionAddsAtMost9999) {
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.distortionOn = 1;
    c.slopeAmount = 860;
    c.slopeGain = 8192;
    // The first sample jumps 20000 from the previous (0): the slope term is
    // capped, so the result is 0 + 9999 (then limited by the slew step).
    const auto out = RunChain(chain, {20000}, c);
    EXPECT_EQ(out[0], 512);
    EffectChain second(kEffectsBeat);
    std::vector<std::int16_t> up(40, 20000);
    up[0] = 0;
    const auto settled = RunChain(second, up, c);
    EXPECT_EQ(settled[1], 512);
    // Holding 20000 the difference is 0, so the output settles on p * gain.
    EXPECT_EQ(settled.back(), 20000);
}

TEST(EffectChain, SlewStepBounds) {
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.distortionOn = 1;
    std::vector<std::int16_t> swing;
    for (int i = 0; i < 200; ++i) swing.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32767));
    RunChain(chain, swing, c);
    EXPECT_LT(chain.SlewStep(), 40000);
    EXPECT_GE(chain.SlewStep(), 20000);
    // It shrinks by quarters only while above 512, so it ends just below.
    RunChain(chain, std::vector<std::int16_t>(200, 0), c);
    EXPECT_LE(chain.SlewStep(), 512);
    EXPECT_GT(chain.SlewStep(), 384);
    chain.Clear();
    EXPECT_EQ(chain.SlewStep(), 512);
}

TEST(EffectChain, EchoRepeatsAfterItsDelay) {
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.echoOn = 1;
    c.echoDelay = 100;
    c.echoFeedback = 0;
    c.echoLevel = 128;  // low enough to leave the slew limiter off
    std::vector<std::int16_t> in(300, 0);
    in[0] = 10000;
    const auto out = RunChain(chain, in, c);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[100], 1250);
    EXPECT_EQ(out[50], 0);
    EXPECT_EQ(out[200], 0);  // no feedback: one repeat
}

TEST(EffectChain, VolumeGainScalesAndHolds) {
    EffectChain chain(kEffectsBeat);
    EffectCoefficients c{};
    c.volumeOn = 1;
    c.volumeGain = 2048;
    c.limitHigh = 519984;
    c.limitLow = -519984;
    EXPECT_EQ(RunChain(chain, {1000, -1000, 20000, -20000}, c),
              (std::vector<std::int16_t>{2000, -2000, 32767, -32767}));
}

TEST(GrainShifter, ParametersForUnityPitch) {
    const GrainParameters p = GrainParametersFor(kUnityPitch);
    EXPECT_EQ(p.hop, 1395);
    EXPECT_EQ(p.interval, 1395);
    EXPECT_EQ(p.windowStep, 2200);
    EXPECT_EQ(p.rate, 16384);
    EXPECT_EQ(GrainParametersFor(32768, 1).rate, 16384);
    // Pitch values at and past the ends stay usable (no division by zero,
    // no negative spacing).
    for (int g : {-16384, -1, 0, 1, 1 << 20}) {
        const GrainParameters q = GrainParametersFor(g);
        EXPECT_GT(q.hop, 0) << g;
        EXPECT_GT(q.interval, 0) << g;
        EXPECT_GT(q.windowStep, 0) << g;
    }
}

TEST(GrainShifter, UnityPitchFollowsTheSource) {
    const auto source = Sine(441.0, 44100, 8000.0);
    GrainShifter shifter;
    shifter.Reset(source, GrainParametersFor(kUnityPitch));
    shifter.SetParameters(GrainParametersFor(kUnityPitch));
    std::vector<std::int16_t> out(22050);
    shifter.Run(std::span(out).first(10000));
    shifter.Run(std::span(out).subspan(10000));
    EXPECT_NEAR(Frequency(out, 6000, 22050), 441.0, 5.0);
    // In step with the source, not only at its pitch.
    int agree = 0;
    for (std::size_t i = 6000; i < 22050; ++i)
        if ((out[i] >= 0) == (source[i] >= 0)) ++agree;
    EXPECT_GT(agree, 15000);
}

TEST(GrainShifter, OctaveUpDoublesThePitch) {
    const auto source = Sine(300.0, 88200, 8000.0);
    GrainShifter shifter;
    shifter.Reset(source, GrainParametersFor(32768));
    shifter.SetParameters(GrainParametersFor(32768));
    std::vector<std::int16_t> out(30000);
    shifter.Run(out);
    EXPECT_NEAR(Frequency(out, 8000, 30000), 600.0, 15.0);
}

TEST(VoiceBlockMix, PanFadeAndShortBlocks) {
    const std::vector<std::int16_t> src(128, 1000);
    struct Case {
        int pan, fade;
        std::int16_t firstLeft, firstRight, lastLeft, fadedLeft;
    };
    const Case cases[] = {
        {128, 0, 1000, 1000, 1000, 1000},  // both, no fade
        {120, 0, 1000, 0, 1000, 1000},     // left only
        {136, 0, 0, 1000, 0, 0},           // right only
        {128, 1, 1000, 1000, 0, 500},      // centre fade over 64: frame 95 at 32/64
        {100, 1, 1000, 0, 0, 1000},        // side fade over 32 starts later
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> dst(256, 0);
        MixVoiceBlock(src, dst, 128, c.fade, c.pan);
        EXPECT_EQ(dst[0], c.firstLeft) << c.pan;
        EXPECT_EQ(dst[1], c.firstRight) << c.pan;
        EXPECT_EQ(dst[254], c.lastLeft) << c.pan;
        EXPECT_EQ(dst[2 * 95], c.fadedLeft) << c.pan;
    }
    std::vector<std::int16_t> dst(256, 32000);
    MixVoiceBlock(src, dst, 127, 0, 128);
    EXPECT_EQ(dst[0], 32000);  // under 128 frames: nothing
    MixVoiceBlock(src, dst, 128, 0, 128);
    EXPECT_EQ(dst[0], 32767);
}

// The moving sum over blocks whose cut-off changes between them: each block's
// running sum is the sum of the last L entries of the 1515-entry ring before
// the write index (walking back, wrapping from 0 to 1514), then moves on one
// add and one subtract a sample. A model of the filter stage that rebuilds
// the sum at every block gives the chain's output sample for sample.
TEST(EffectChain, TheMovingSumFollowsItsLengthAcrossBlocks) {
    EffectCoefficients c;
    c.filterOn = 1;
    c.resonanceA = -3900;
    c.resonanceB = 7000;
    c.filterDry = 4000;
    c.filterWet = 120;  // low enough that the limiter stays off
    struct Block {
        int length;
        int samples;
    };
    const Block blocks[] = {{5, 300}, {200, 1700}, {200, 900}, {1, 50}, {350, 2000}, {17, 400}, {350, 600}};
    EffectChain chain(kEffectsBeat);
    std::vector<std::int64_t> ring(1515, 0);
    std::size_t index = 0;
    std::int64_t y1 = 0, y2 = 0, s1 = 0, s2 = 0;
    int n = 0;
    for (const Block& b : blocks) {
        c.smoothLength = b.length;
        c.smoothGain = 16384 / b.length + (b.length - 1) / 2;
        std::vector<std::int16_t> in(static_cast<std::size_t>(b.samples));
        for (auto& x : in) {
            x = static_cast<std::int16_t>(((n * 7919) % 20001) - 10000 + (n % 300 < 150 ? 6000 : -6000));
            ++n;
        }
        const auto out = RunChain(chain, in, c);
        std::int64_t sum = 0;
        for (int k = 1; k <= b.length; ++k) sum += ring[(index + 1515 - static_cast<std::size_t>(k)) % 1515];
        for (std::size_t i = 0; i < in.size(); ++i) {
            const std::int64_t x = in[i];
            ring[index] = x;
            const std::int64_t old = ring[(index + 1515 - static_cast<std::size_t>(b.length)) % 1515];
            index = (index + 1) % 1515;
            sum += x - old;
            const std::int64_t s = (sum * c.smoothGain) >> 14;
            const std::int64_t u =
                std::clamp<std::int64_t>(((y1 * c.resonanceB + y2 * c.resonanceA) >> 12) - s2 + s, -230000, 230000);
            y2 = y1;
            y1 = u;
            s2 = s1;
            s1 = s;
            const std::int64_t expected =
                std::clamp<std::int64_t>((s * c.filterDry + u * c.filterWet) >> 13, -32767, 32767);
            ASSERT_EQ(out[i], expected) << "length " << b.length << " sample " << i;
        }
    }
}
