// The shared equaliser sections: flat at 0 dB, and a cut is the exact
// inverse of the boost of the same size.
#include "effects/dsp/EqDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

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
