// The equaliser designs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "bridge/EqDesigns.h"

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
}  // namespace
