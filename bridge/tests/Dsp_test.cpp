// The equaliser designs and the reverb.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "bridge/EqDesigns.h"
#include "bridge/Reverb.h"

namespace {
constexpr float kRate = 44100.0f;

std::complex<double> Response(const EqCoefficients& c, double frequency) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * frequency / kRate);
    return (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1) /
           (1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1);
}

TEST(EqDesigns, FlatGainIsTheIdentity) {
    for (const EqCoefficients& c :
         {EqPeak(1100.0f, 0.0f, 1.0f, kRate), EqLowShelf(60.0f, 0.0f, kRate), EqHighShelf(12000.0f, 0.0f, kRate)}) {
        EXPECT_NEAR(c.b0, 1.0f, 1e-6f);
        EXPECT_NEAR(c.b1, c.a1, 1e-6f);
        EXPECT_NEAR(c.b2, c.a2, 1e-6f);
    }
}

struct Design {
    const char* name;
    EqCoefficients (*make)(float gain);
    double frequency;  // where the gain is reached
};
class EqInverse : public ::testing::TestWithParam<Design> {};

// +6 dB and -6 dB of one design cancel at every frequency, and reach their gain where they should.
TEST_P(EqInverse, OppositeGainsCancel) {
    const EqCoefficients up = GetParam().make(6.0f);
    const EqCoefficients down = GetParam().make(-6.0f);
    for (double f : {20.0, 60.0, 200.0, 1100.0, 5000.0, 12000.0, 20000.0})
        // Float coefficients of a 60 Hz shelf sit close to the unit circle: a few thousandths of slack.
        EXPECT_NEAR(std::abs(Response(up, f) * Response(down, f)), 1.0, 2e-3) << f;
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(up, GetParam().frequency))), 6.0, 0.1);
}
INSTANTIATE_TEST_SUITE_P(
    Designs, EqInverse,
    ::testing::Values(Design{"LowShelf", [](float g) { return EqLowShelf(60.0f, g, kRate); }, 10.0},
                      Design{"HighShelf", [](float g) { return EqHighShelf(12000.0f, g, kRate); }, 21000.0},
                      Design{"Peak", [](float g) { return EqPeak(1100.0f, g, 1.0f, kRate); }, 1100.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reverb, ConstructionSetsTheScaledDefaults) {
    Reverb r;
    EXPECT_FLOAT_EQ(r.Wet(), 1.0f);
    EXPECT_FLOAT_EQ(r.RoomSize(), 0.84f);
    EXPECT_FLOAT_EQ(r.Dry(), 0.0f);
    EXPECT_FLOAT_EQ(r.Damp(), 0.2f);
    EXPECT_EQ(r.ReverbGetMode(), 0.0f);
}

// One impulse in, then n frames of silence; the energy of the output.
double TailEnergy(Reverb& r, int frames, int skip) {
    std::vector<float> l(frames, 0.0f), rr(frames, 0.0f);
    l[0] = 1.0f;
    rr[0] = 1.0f;
    r.Process(l.data(), rr.data(), l.data(), rr.data(), frames, 1);
    double e = 0.0;
    for (int i = skip; i < frames; ++i) e += double(l[i]) * l[i] + double(rr[i]) * rr[i];
    return e;
}

TEST(Reverb, PredelayOfOneStartsWithTheFrameJustStored) {
    Reverb r;
    r.ReverbSetPredelayFrames(1);
    std::vector<float> l(4000, 0.0f), rr(4000, 0.0f);
    l[0] = 1.0f;
    r.Process(l.data(), rr.data(), l.data(), rr.data(), 4000, 1);
    // The shortest comb (1116 frames) answers first; nothing comes before it.
    for (int i = 0; i < 1116; ++i) ASSERT_EQ(l[i], 0.0f) << i;
    double e = 0.0;
    for (int i = 1116; i < 4000; ++i) e += double(l[i]) * l[i];
    EXPECT_GT(e, 0.0);
}

TEST(Reverb, FrozenReverbKeepsRingingAndTakesNoInput) {
    Reverb r;
    r.ReverbSetPredelayFrames(1);
    TailEnergy(r, 8192, 0);
    r.ReverbSetMode(1.0f);
    EXPECT_EQ(r.ReverbGetMode(), 1.0f);
    const double first = TailEnergy(r, 44100, 0);
    const double later = TailEnergy(r, 44100, 0);
    EXPECT_GT(first, 0.0);
    EXPECT_GT(later, first * 0.5);
    // Clearing leaves a frozen reverb alone.
    r.ReverbClear();
    EXPECT_GT(TailEnergy(r, 4096, 0), 0.0);
}

TEST(Reverb, ClearSilencesAnOpenReverb) {
    Reverb r;
    r.ReverbSetPredelayFrames(1);
    TailEnergy(r, 8192, 0);
    r.ReverbClear();
    std::vector<float> l(8192, 0.0f), rr(8192, 0.0f);
    r.Process(l.data(), rr.data(), l.data(), rr.data(), 8192, 1);
    double e = 0.0;
    for (float v : l) e += double(v) * v;
    EXPECT_LT(e, 1e-30);
}

TEST(Reverb, StrideStepsOverInterleavedFrames) {
    Reverb a, b;
    a.ReverbSetPredelayFrames(1);
    b.ReverbSetPredelayFrames(1);
    std::vector<float> interleaved(2 * 3000, 0.0f), l(3000, 0.0f), r(3000, 0.0f);
    interleaved[0] = l[0] = 0.5f;
    interleaved[1] = r[0] = -0.25f;
    a.Process(&interleaved[0], &interleaved[1], &interleaved[0], &interleaved[1], 3000, 2);
    b.Process(l.data(), r.data(), l.data(), r.data(), 3000, 1);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(interleaved[2 * i], l[i]) << i;
        ASSERT_EQ(interleaved[2 * i + 1], r[i]) << i;
    }
}
}  // namespace
