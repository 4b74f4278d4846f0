// The song engine's master equaliser, compressor and width stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/floatsends/MasterCompressor.h"
#include "effects/floatsends/MasterEq.h"
#include "effects/floatsends/MasterWidth.h"
#include "effects/floatsends/SafetyLimiter.h"
#include "effects/tests/TestUtil.h"

namespace kv::floatsends {
namespace {

constexpr int kRate = 44100;
// The engine's compressor.
constexpr CompressorShape kShape{30.0f, 4.0f, 5.0f, 120.0f, 16};

EqBandDesign Peak(float a1, float a2, float b0) {
    EqBandDesign d;
    d.left = d.right = {a1, a2, b0, a1, a2 + (b0 - 1.0f)};
    return d;
}

// Noise, loud for the first 1536 frames and quiet after, interleaved stereo.
std::vector<float> Burst(int frames) {
    std::vector<float> v(static_cast<std::size_t>(2 * frames));
    std::uint32_t seed = 7;
    for (std::size_t i = 0; i < v.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        v[i] = x * (i < 2 * 1536 ? 1.6f : 0.1f);
    }
    return v;
}

// Calls `run` over `mix` in blocks of uneven sizes, single frames among them.
template <typename Run>
void InBlocks(std::vector<float>& mix, Run run) {
    constexpr int kBlocks[] = {1, 3, 64, 511, 2, 1024};
    const int frames = static_cast<int>(mix.size() / 2);
    for (int done = 0, k = 0; done < frames; ++k) {
        const int n = std::min(kBlocks[k % 6], frames - done);
        run(mix.data() + 2 * done, n);
        done += n;
    }
}

// Three bands (two run as a pair, one alone, one with its own right channel),
// the compressor and the width in the engine's order, sample for sample as
// the engine's master chain has always given them.
TEST(MasterStages, EqualiserCompressorAndWidthGiveTheRecordedSamples) {
    EqBandDesign bands[3] = {Peak(-1.98f, 0.985f, 1.01f), Peak(-1.6f, 0.81f, 1.1f), Peak(0.3f, 0.2f, 0.7f)};
    bands[0].gainDb = 6.0f;
    bands[1].right = Peak(-1.5f, 0.8f, 0.9f).left;
    bands[1].gainDb = -3.0f;
    bands[2].gainDb = -6.0f;
    MasterEq eq;
    ASSERT_TRUE(eq.SetBand(1, bands[0]));
    ASSERT_TRUE(eq.SetBand(4, bands[1]));
    ASSERT_TRUE(eq.SetBand(9, bands[2]));
    MasterCompressor compressor(kRate, kShape);
    std::vector<float> mix = Burst(4096);
    InBlocks(mix, [&](float* m, int n) {
        eq.Process(m, n);
        compressor.Process(m, n, 0.8f, 1.25f);
        Widen(m, n, 1.5f);
    });
    kv::test::CheckGolden("master_stages.f32", mix);
}

// A band refused keeps the design it had: the output is that of the good
// design alone.
TEST(MasterStages, EqualiserRefusesBandsItCannotRun) {
    const EqBandDesign good = [] {
        EqBandDesign d = Peak(-1.6f, 0.81f, 1.1f);
        d.gainDb = 4.0f;
        return d;
    }();
    EqBandDesign unstable = Peak(-1.95f, 0.9f, 1.0f);
    unstable.gainDb = 3.0f;
    EqBandDesign noNumber = good;
    noNumber.right[3] = NAN;
    const struct {
        const char* name;
        int band;
        EqBandDesign design;
    } cases[] = {
        {"poles outside the unit circle", 2, unstable},
        {"a word that is no number", 2, noNumber},
        {"band below the first", -1, good},
        {"band past the last", MasterEq::kBands, good},
    };
    MasterEq reference;
    ASSERT_TRUE(reference.SetBand(2, good));
    std::vector<float> expected = Burst(1024);
    reference.Process(expected.data(), 1024);
    for (const auto& c : cases) {
        MasterEq eq;
        ASSERT_TRUE(eq.SetBand(2, good));
        EXPECT_FALSE(eq.SetBand(c.band, c.design)) << c.name;
        std::vector<float> mix = Burst(1024);
        eq.Process(mix.data(), 1024);
        EXPECT_TRUE(mix == expected) << c.name;
    }
}

// The bands one after the other, each sample the plain way: the model the
// equaliser's faster ways are held to sample for sample.
class SerialBands {
public:
    void Process(const EqBandDesign (&bands)[MasterEq::kBands], float* mix, int n) {
        for (int b = 0; b < MasterEq::kBands; ++b) {
            auto& st = state_[static_cast<std::size_t>(b)];
            if (bands[b].gainDb == 0.0f) {
                st = {};  // back from flat, a band starts from silence
                continue;
            }
            for (int ch = 0; ch < 2; ++ch) {
                const auto& c = ch ? bands[b].right : bands[b].left;
                float* m = st.data() + 4 * ch;  // x1 x2 y1 y2
                for (int i = 0; i < n; ++i) {
                    const float x = mix[2 * i + ch];
                    const float t = c[2] * x + c[3] * m[0] + c[4] * m[1] - c[1] * m[3];
                    const float y = t - c[0] * m[2];
                    m[1] = m[0];
                    m[0] = x;
                    m[3] = m[2];
                    m[2] = y;
                    mix[2 * i + ch] = y;
                }
            }
        }
    }

private:
    std::array<std::array<float, 8>, MasterEq::kBands> state_{};
};

// However many bands are on (four and more run side by side in one vector
// where the processor has eight lanes), in blocks of every size, and with a
// band going flat and coming back, the equaliser gives the samples of the
// bands run one after the other.
TEST(MasterStages, EqualiserGivesTheSamplesOfItsBandsInSeries) {
    const struct {
        const char* name;
        std::uint32_t on;  // bit b: band b has a gain
        int flatBand;      // goes flat for a while (-1: none)
    } cases[] = {
        {"all ten", 0x3FF, -1},
        {"four", 0x0F0, -1},
        {"five", 0x2E1, -1},
        {"seven", 0x37C, -1},
        {"eight, one goes flat", 0x3FC, 5},
        {"ten, the first goes flat", 0x3FF, 0},
    };
    const float shapes[][3] = {{-1.98f, 0.985f, 1.01f}, {-1.6f, 0.81f, 1.1f}, {0.3f, 0.2f, 0.7f},
                               {-1.2f, 0.5f, 0.95f},    {-0.4f, 0.1f, 1.2f},  {-1.9f, 0.93f, 0.9f}};
    for (const auto& c : cases) {
        EqBandDesign bands[MasterEq::kBands];
        MasterEq eq;
        for (int b = 0; b < MasterEq::kBands; ++b) {
            const float* s = shapes[b % 6];
            bands[b] = Peak(s[0], s[1], s[2]);
            bands[b].right = Peak(s[0] * 0.9f, s[1] * 0.9f, s[2]).left;
            bands[b].gainDb = (c.on >> b) & 1 ? 1.0f + float(b) : 0.0f;
            ASSERT_TRUE(eq.SetBand(b, bands[b])) << c.name << " band " << b;
        }
        SerialBands model;
        std::vector<float> got = Burst(6000), want = got;
        int block = 0;
        InBlocks(got, [&](float* m, int n) {
            if (c.flatBand >= 0) {
                // Flat for blocks 6..11, then back with its old gain.
                EqBandDesign d = bands[c.flatBand];
                if (block >= 6 && block < 12) d.gainDb = 0.0f;
                ASSERT_TRUE(eq.SetBand(c.flatBand, d));
                EqBandDesign now[MasterEq::kBands];
                std::copy(std::begin(bands), std::end(bands), now);
                now[c.flatBand] = d;
                model.Process(now, want.data() + (m - got.data()), n);
            } else {
                model.Process(bands, want.data() + (m - got.data()), n);
            }
            eq.Process(m, n);
            ++block;
        });
        std::size_t bad = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && ++bad <= 3)
                ADD_FAILURE() << c.name << " [" << i << "]: " << got[i] << " vs " << want[i];
        EXPECT_EQ(bad, 0u) << c.name;
    }
}

// A steady level above the threshold comes out at a quarter of its distance
// above it in dB (4:1); below the threshold only the make-up gain applies.
TEST(MasterStages, CompressorHoldsItsRatioAboveTheThreshold) {
    const struct {
        float drive, level;
    } cases[] = {{1.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.1f}, {0.2f, 0.9f}, {0.5f, 0.01f}};
    for (const auto& c : cases) {
        MasterCompressor compressor(kRate, kShape);
        // A square wave: its peak envelope is its level from the start.
        std::vector<float> mix(2 * kRate);
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = (i / 100) % 2 ? c.level : -c.level;
        InBlocks(mix, [&](float* m, int n) { compressor.Process(m, n, c.drive, 2.0f); });
        const double thresholdDb = -30.0 * c.drive;
        const double inDb = kv::test::Db(c.level);
        const double wantDb =
            (inDb > thresholdDb ? thresholdDb + (inDb - thresholdDb) / 4.0 : inDb) + kv::test::Db(2.0);
        // The last tenth of a second, long settled.
        const double outDb = kv::test::Db(std::fabs(mix[mix.size() - 1]));
        EXPECT_NEAR(outDb, wantDb, 0.05) << "drive " << c.drive << " level " << c.level;
    }
}

TEST(MasterStages, CompressorResetForgetsTheLoudPast) {
    MasterCompressor compressor(kRate, kShape);
    std::vector<float> loud(2 * 4096, 0.9f), quiet(2 * 64, 0.001f);
    compressor.Process(loud.data(), 4096, 1.0f, 1.0f);
    compressor.Reset();
    compressor.Process(quiet.data(), 64, 1.0f, 1.0f);
    for (float x : quiet) ASSERT_EQ(x, 0.001f);
}

TEST(MasterStages, WidthZeroIsMonoAndOneKeepsTheSides) {
    std::vector<float> mono = Burst(256), same = Burst(256);
    Widen(mono.data(), 256, 0.0f);
    Widen(same.data(), 256, 1.0f);
    const std::vector<float> in = Burst(256);
    for (std::size_t i = 0; i < in.size(); i += 2) {
        ASSERT_EQ(mono[i], mono[i + 1]) << i;
        ASSERT_FLOAT_EQ(mono[i], 0.5f * (in[i] + in[i + 1])) << i;
        ASSERT_NEAR(same[i], in[i], 1e-6f) << i;
        ASSERT_NEAR(same[i + 1], in[i + 1], 1e-6f) << i;
    }
}

// The limiter keeps every sample of a mix at or under its ceiling, with one
// gain for both channels, and leaves a mix under the ceiling untouched; after
// an over the gain comes back to unity.
TEST(MasterStages, LimiterKeepsTheMixUnderItsCeilingWithoutCuttingIt) {
    constexpr float kCeiling = 0.944f;
    const struct {
        const char* what;
        float amplitude;
        bool limited;
    } cases[] = {{"quiet", 0.5f, false},
                 {"at the ceiling", kCeiling, false},
                 {"twice full scale", 2.0f, true},
                 {"just over", 1.01f, true}};
    for (const auto& c : cases) {
        SafetyLimiter limiter(kRate, kCeiling, 100.0f);
        // A 100 Hz sine, the right channel at half the left.
        std::vector<float> mix(2 * 4410);
        for (std::size_t i = 0; i < mix.size() / 2; ++i) {
            mix[2 * i] = c.amplitude * std::sin(2.0f * 3.14159265f * 100.0f * float(i) / kRate);
            mix[2 * i + 1] = 0.5f * mix[2 * i];
        }
        const std::vector<float> in = mix;
        limiter.Process(mix.data(), 4410);
        float peak = 0;
        for (std::size_t i = 0; i < mix.size(); i += 2) {
            peak = std::max(peak, std::fabs(mix[i]));
            ASSERT_LE(std::fabs(mix[i]), kCeiling) << c.what << " frame " << i / 2;
            // One gain for the pair: the image stays.
            ASSERT_NEAR(mix[i + 1], 0.5f * mix[i], 1e-6f) << c.what << " frame " << i / 2;
            if (!c.limited) {
                ASSERT_EQ(mix[i], in[i]) << c.what << " frame " << i / 2;
            }
        }
        if (c.limited) {
            EXPECT_NEAR(peak, kCeiling, 1e-4f) << c.what;
        }
        // A second of silence brings the gain back.
        std::vector<float> silence(2 * kRate, 0.0f);
        limiter.Process(silence.data(), kRate);
        EXPECT_NEAR(limiter.Gain(), 1.0f, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace kv::floatsends
