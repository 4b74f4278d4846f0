#include "effects/dsp/MidSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "effects/tests/TestUtil.h"

using kv::dsp::Flavour;
using kv::dsp::MidSweep;

namespace {

// |H(e^jw)| of one table entry.
double Magnitude(const float* b, const float* a, double hz) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / 44100.0);
    std::complex<double> num = 0, den = 0, p = 1;
    for (int k = 0; k < 5; ++k, p *= z1) {
        num += static_cast<double>(b[k]) * p;
        den += static_cast<double>(a[k]) * p;
    }
    return std::abs(num / den);
}

double EntryFrequency(int e) { return 190.0 * std::pow(2.0, std::log2(44100.0 / 380.0) * e / 16384.0); }

TEST(MidSweep, SettersClamp) {
    MidSweep m;
    for (auto [arg, want] : {std::pair{-3, 0.0f}, {0, 0.0f}, {500, 0.35f}, {2000, 0.7f}}) {
        m.SetResonance(arg);
        EXPECT_FLOAT_EQ(m.Resonance(), want) << arg;
    }
    for (auto [arg, want] : {std::pair{-1, 0}, {0, 0}, {1, 8}, {500, 4096}, {1000, 8192}, {1500, 8192}}) {
        m.SetDepth(arg);
        EXPECT_EQ(m.Depth(), want) << arg;
    }
    for (auto [arg, want] : {std::pair{250, 4}, {1000, 16}, {62, 0}, {63, 1}, {-250, -4}}) {
        m.SetSpeed(arg);
        EXPECT_EQ(m.Speed(), want) << arg;
    }
}

// The same impulse-invariant design in double precision.
void ReferenceDesign(double omega, double* b, double* a) {
    using cd = std::complex<double>;
    const double theta[4] = {5 * std::numbers::pi / 8, 7 * std::numbers::pi / 8, 9 * std::numbers::pi / 8,
                             11 * std::numbers::pi / 8};
    cd s[4], z[4], A[4];
    for (int k = 0; k < 4; ++k) {
        s[k] = std::polar(omega, theta[k]);
        z[k] = std::exp(s[k]);
    }
    for (int k = 0; k < 4; ++k) {
        cd den = 1;
        for (int j = 0; j < 4; ++j)
            if (j != k) den *= s[k] - s[j];
        A[k] = std::pow(omega, 4) / den;
    }
    cd p[5] = {1, 0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (int m = 4; m >= 1; --m) p[m] -= z[k] * p[m - 1];
    cd q[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        cd r[4] = {1, 0, 0, 0};
        for (int j = 0; j < 4; ++j)
            if (j != k)
                for (int m = 3; m >= 1; --m) r[m] -= z[j] * r[m - 1];
        for (int m = 0; m < 4; ++m) q[m] += A[k] * r[m];
    }
    for (int m = 0; m < 5; ++m) a[m] = p[m].real();
    b[0] = b[1] = 0;
    for (int m = 1; m < 4; ++m) b[m + 1] = q[m].real();
}

}  // namespace

TEST(MidSweep, TablesMatchAnIndependentDesign) {
    for (Flavour f : {Flavour::Studio, Flavour::Rack}) {
        const MidSweep m(f);
        EXPECT_EQ(m.Sine(0), 0);
        EXPECT_EQ(m.Sine(1023), 65534);
        for (int e : {0, 4096, 8191, 12000, 16383}) {
            double b[5], a[5];
            ReferenceDesign(2 * std::numbers::pi * EntryFrequency(e) / 44100.0, b, a);
            // The design runs in single precision: at the lowest cut-offs the
            // numerator's cancellations leave it good to about ten per cent.
            const double bTolerance = e < 2048 ? 0.2 : 1e-2;
            for (int k = 0; k < 5; ++k) {
                EXPECT_NEAR(m.Denominator(e)[k], a[k], 2e-5 * std::max(1.0, std::fabs(a[k])))
                    << "entry " << e << " a" << k;
                EXPECT_NEAR(m.Numerator(e)[k], b[k], bTolerance * std::fabs(b[k]) + 1e-9) << "entry " << e << " b" << k;
            }
        }
        // In the middle of the table float coefficients are well conditioned and
        // the entry is the fourth-order low-pass it was designed as.
        const double fc = EntryFrequency(8191);
        EXPECT_NEAR(Magnitude(m.Numerator(8191), m.Denominator(8191), fc / 20.0), 1.0, 0.03);
        EXPECT_NEAR(Magnitude(m.Numerator(8191), m.Denominator(8191), fc), std::sqrt(0.5), 0.05);
        EXPECT_LT(Magnitude(m.Numerator(8191), m.Denominator(8191), fc * 4.0), 0.02);
    }
}

TEST(MidSweep, SyncStartsAtThePositivePeak) {
    MidSweep m;
    m.SetDepth(1000);
    m.SetSpeed(0);
    m.Sync();
    EXPECT_EQ(m.Entry(), 8191 + 8192 * 65534 / 65536);
    m.SetDepth(0);
    EXPECT_EQ(m.Entry(), 8191);
}

TEST(MidSweep, OscillatorPeriodAndFrozenSpeed) {
    MidSweep m;
    m.SetDepth(1000);
    m.SetSpeed(250);  // 4 per sample: a period of 2^20 / 4 samples
    m.Sync();
    std::vector<float> buf(262144, 0.0f);
    m.Process(buf.data(), buf.data(), static_cast<std::int32_t>(buf.size()));
    EXPECT_EQ(m.Phase(), 0x40000u + 4u * 262144u);
    EXPECT_EQ(m.Entry(), 8191 + 8192 * 65534 / 65536);
    m.SetSpeed(0);
    const std::uint32_t held = m.Phase();
    m.Process(buf.data(), buf.data(), 1000);
    EXPECT_EQ(m.Phase(), held);
}

TEST(MidSweep, FiltersAtTheCentreCutOff) {
    // Depth 0 holds entry 8191 (about 2 kHz): 200 Hz passes, 10 kHz is cut.
    MidSweep m;
    auto low = kv::test::Sine(200.0, 10000.0, 20000);
    auto high = kv::test::Sine(10000.0, 10000.0, 20000);
    m.Process(low.data(), low.data(), 20000);
    m.ClearHistory();
    m.Process(high.data(), high.data(), 20000);
    EXPECT_NEAR(kv::test::Rms(low, 10000), 10000.0 / std::sqrt(2.0), 200.0);
    EXPECT_LT(kv::test::Rms(high, 10000), 100.0);
}

// The filter and the oscillator carry on across calls: a signal run in pieces
// of any length, down to one sample, gives the samples of one call, at every
// speed (a call shares one entry's coefficients among the samples whose phase
// picks the same entry, so one-sample pieces also check where that changes).
TEST(MidSweep, PiecesOfAnyLengthGiveTheSamplesOfOneCall) {
    std::vector<float> in(6000);
    std::uint32_t seed = 3;
    for (auto& v : in) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    const std::vector<std::int32_t> ones(in.size(), 1);
    const std::vector<std::int32_t> mixed = {1, 2, 3, 0, 7, 8, 9, 100, 1000};
    // SetSpeed's per mille: frozen, 4 and 16 a sample, 320 (past a whole
    // entry step of 256 a sample), and backwards.
    for (const std::int32_t speed : {0, 250, 1000, 20000, -1000}) {
        auto make = [speed] {
            MidSweep s(Flavour::Rack);
            s.SetDepth(800);
            s.SetResonance(900);
            s.SetSpeed(speed);
            return s;
        };
        MidSweep whole = make();
        std::vector<float> want(in.size());
        whole.Process(in.data(), want.data(), static_cast<std::int32_t>(in.size()));
        for (const auto* lengths : {&ones, &mixed}) {
            MidSweep pieces = make();
            std::vector<float> got = in;  // in place
            for (std::size_t at = 0, k = 0; at < got.size(); ++k) {
                const auto n =
                    std::min<std::size_t>(got.size() - at, static_cast<std::size_t>((*lengths)[k % lengths->size()]));
                pieces.Process(got.data() + at, got.data() + at, static_cast<std::int32_t>(n));
                at += n;
            }
            EXPECT_EQ(got, want) << "speed " << speed << (lengths == &ones ? ", one sample a call" : "");
            EXPECT_EQ(pieces.Phase(), whole.Phase()) << "speed " << speed;
        }
    }
}
