// The shared equaliser sections: flat at 0 dB, and a cut is the exact
// inverse of the boost of the same size; the master equaliser's float designs
// the same, and their coefficients bit for bit those its bands have always had.
#include "effects/dsp/EqDesign.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>

using namespace kv::dsp;

namespace {

std::complex<double> Response(const EqSection& s, double frequency, double rate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

EqTerms Terms(double frequency, double gainDb, double rate = 44100.0) {
    const double K = std::tan(std::numbers::pi * frequency / rate);
    return EqTerms{K, K * K, std::pow(10.0, std::fabs(gainDb) / 20.0), gainDb >= 0.0};
}

struct Kind {
    const char* name;
    EqSection (*make)(const EqTerms&);
    double frequency;
    double probe;  // where the full gain is reached
};

EqSection Peak(const EqTerms& t) { return PeakSection(t, t.K / 1.4, t.V * t.K / 1.4); }

const Kind kKinds[] = {
    {"low shelf", LowShelfSection, 80.0, 10.0},
    {"peak", Peak, 1100.0, 1100.0},
    {"high shelf", HighShelfSection, 9000.0, 21000.0},
};

}  // namespace

TEST(EqDesign, FlatAtZeroDecibels) {
    for (const Kind& k : kKinds) {
        const EqSection s = k.make(Terms(k.frequency, 0.0));
        EXPECT_NEAR(s.b0, 1.0, 1e-12) << k.name;
        EXPECT_NEAR(s.b1, s.a1, 1e-12) << k.name;
        EXPECT_NEAR(s.b2, s.a2, 1e-12) << k.name;
    }
}

TEST(EqDesign, ACutUndoesTheBoostAndBothReachTheirGain) {
    for (const Kind& k : kKinds) {
        for (double db : {3.0, 9.0, 18.0}) {
            const EqSection up = k.make(Terms(k.frequency, db));
            const EqSection down = k.make(Terms(k.frequency, -db));
            for (double f : {20.0, 100.0, 1100.0, 5000.0, 15000.0})
                EXPECT_NEAR(std::abs(Response(up, f, 44100.0) * Response(down, f, 44100.0)), 1.0, 1e-9)
                    << k.name << " " << db << " dB at " << f;
            EXPECT_NEAR(20.0 * std::log10(std::abs(Response(up, k.probe, 44100.0))), db, 0.3) << k.name << " " << db;
        }
    }
}

namespace {
constexpr float kRate = 44100.0f;

std::complex<double> Response(const FloatEqSection& c, double frequency) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / kRate);
    return (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1) /
           (1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1);
}

TEST(FloatEqDesigns, FlatGainIsTheIdentity) {
    for (const FloatEqSection& c : {PeakFloat(1100.0f, 0.0f, 1.0f, kRate), LowShelfFloat(60.0f, 0.0f, kRate),
                                    HighShelfFloat(12000.0f, 0.0f, kRate)}) {
        EXPECT_NEAR(c.b0, 1.0f, 1e-6f);
        EXPECT_NEAR(c.b1, c.a1, 1e-6f);
        EXPECT_NEAR(c.b2, c.a2, 1e-6f);
    }
}

struct Design {
    const char* name;
    FloatEqSection (*make)(float gain);
    double frequency;  // where the gain is reached
};
class FloatEqInverse : public ::testing::TestWithParam<Design> {};

// +6 dB and -6 dB of one design cancel at every frequency, and reach their gain where they should.
TEST_P(FloatEqInverse, OppositeGainsCancel) {
    const FloatEqSection up = GetParam().make(6.0f);
    const FloatEqSection down = GetParam().make(-6.0f);
    for (double f : {20.0, 60.0, 200.0, 1100.0, 5000.0, 12000.0, 20000.0})
        // Float coefficients of a 60 Hz shelf sit close to the unit circle: a few thousandths of slack.
        EXPECT_NEAR(std::abs(Response(up, f) * Response(down, f)), 1.0, 2e-3) << f;
    EXPECT_NEAR(20.0 * std::log10(std::abs(Response(up, GetParam().frequency))), 6.0, 0.1);
}
INSTANTIATE_TEST_SUITE_P(
    Designs, FloatEqInverse,
    ::testing::Values(Design{"LowShelf", [](float g) { return LowShelfFloat(60.0f, g, kRate); }, 10.0},
                      Design{"HighShelf", [](float g) { return HighShelfFloat(12000.0f, g, kRate); }, 21000.0},
                      Design{"Peak", [](float g) { return PeakFloat(1100.0f, g, 1.0f, kRate); }, 1100.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bands' words are compared with these values by what was saved and
// heard before: every bit of each coefficient stays as it was.
TEST(FloatEqDesigns, CoefficientsStayBitForBit) {
    struct Case {
        const char* name;
        FloatEqSection section;
        float a1, a2, b0, b1, b2;
    };
    const Case cases[] = {
        {"low shelf 60 Hz +12 dB", LowShelfFloat(60.0f, 12.0f, 44100.0f), -0x1.fce7b6p+0f, 0x1.f9d8f2p-1f,
         0x1.018b72p+0f, -0x1.fce09ep+0f, 0x1.f6d04p-1f},
        {"low shelf 60 Hz -7.5 dB at 48 kHz", LowShelfFloat(60.0f, -7.5f, 48000.0f), -0x1.fb9f16p+0f, 0x1.f7513p-1f,
         0x1.fe7792p-1f, -0x1.fba1d6p+0f, 0x1.f8d41ep-1f},
        {"peak 1100 Hz +6 dB Q 1", PeakFloat(1100.0f, 6.0f, 1.0f, 44100.0f), -0x1.d51d56p+0f, 0x1.b5deeep-1f,
         0x1.1271cap+0f, -0x1.d51d56p+0f, 0x1.90fb5ap-1f},
        {"peak 350 Hz -9 dB Q 2.5 at 48 kHz", PeakFloat(350.0f, -9.0f, 2.5f, 48000.0f), -0x1.f2975cp+0f, 0x1.e63adep-1f,
         0x1.f7afdp-1f, -0x1.f2975cp+0f, 0x1.ee8b0ep-1f},
        {"high shelf 12 kHz +6 dB", HighShelfFloat(12000.0f, 6.0f, 44100.0f), 0x1.4d9156p-3f, 0x1.68fe54p-3f,
         0x1.6c0cp+0f, -0x1.5d9d4ap-2f, 0x1.08b51ep-2f},
        {"high shelf 12 kHz -12 dB at 48 kHz", HighShelfFloat(12000.0f, -12.0f, 48000.0f), -0x1.873888p-1f,
         0x1.1b61acp-2f, 0x1.c0106ep-2f, 0x0p+0f, 0x1.3380aep-4f},
    };
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (const Case& c : cases) {
        const FloatEqSection& s = c.section;
        EXPECT_EQ(bits(s.a1), bits(c.a1)) << c.name;
        EXPECT_EQ(bits(s.a2), bits(c.a2)) << c.name;
        EXPECT_EQ(bits(s.b0), bits(c.b0)) << c.name;
        EXPECT_EQ(bits(s.b1), bits(c.b1)) << c.name;
        EXPECT_EQ(bits(s.b2), bits(c.b2)) << c.name;
    }
}
}  // namespace
