#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/dsp/Chorus.h"
#include "effects/dsp/Distortion.h"
#include "effects/dsp/Random.h"

using namespace kv::dsp;

TEST(Chorus, StartPhasesComeFromTheGeneratorWithinTheirRange) {
    kv::SeedRand(1);
    const Chorus a;
    kv::SeedRand(1);
    const Chorus b;
    for (int i = 0; i < Chorus::kModulators; ++i) {
        EXPECT_EQ(a.Phase(i), b.Phase(i));
        EXPECT_GE(a.Phase(i), 2097152u);
        EXPECT_LE(a.Phase(i), 4194304u);
        EXPECT_EQ(a.Step(i), 50 + 2 * i);
    }
}

TEST(Chorus, Setters) {
    Chorus c;
    c.SetVolume(1000);
    EXPECT_EQ(c.Volume(), 255);
    c.SetSpeed(1000);
    EXPECT_EQ(c.Speed(), 96);
    c.SetSpeed(10);
    EXPECT_EQ(c.Speed(), 0);
    for (auto [arg, want] : {std::pair{9, 8}, {8, 8}, {3, 3}, {1, 1}, {0, 1}, {-4, 1}}) {
        c.SetVoices(arg);
        EXPECT_EQ(c.Voices(), want) << arg;
    }
}

TEST(Chorus, VolumeZeroPassesTheInput) {
    Chorus c;
    c.SetSpeed(500);
    std::vector<std::int32_t> in(5000), out(5000);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::int32_t>((i * 7919) % 60000) - 30000;
    c.Process(in.data(), out.data(), 5000);
    EXPECT_EQ(out, in);
}

TEST(Chorus, SpeedZeroHoldsTheModulators) {
    Chorus c;
    std::uint32_t before[8];
    for (int i = 0; i < 8; ++i) before[i] = c.Phase(i);
    std::vector<std::int32_t> buf(100000, 1000);
    c.Process(buf.data(), buf.data(), 100000);
    bool stepMoved = false;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.Phase(i), before[i]);
        stepMoved |= c.Step(i) != 50 + 2 * i;
    }
    EXPECT_TRUE(stepMoved);  // the random walk of the steps goes on
}

TEST(Chorus, WetSignalIsTheDelayedTapSum) {
    // A constant input through full volume: sixteen taps of the same value add
    // sixteen times the input, weighted by the smoothed volume / 32768.
    Chorus c;
    c.SetVolume(1000);
    std::vector<std::int32_t> buf(20000, 100);
    c.Process(buf.data(), buf.data(), 20000);
    // The integer smoothing settles a little below 255 * 128.
    const std::int32_t sv = c.SmoothedVolume();
    EXPECT_GT(sv, 32000);
    EXPECT_LE(sv, 32640);
    EXPECT_EQ(buf.back(), ((sv >> 7) * 1600 + 100 * 256) >> 8);
}

namespace {

// The chorus written the plain way, one sample at a time over a ring of
// kRing slots: the chunked chorus must give exactly its samples.
class ChorusModel {
public:
    ChorusModel(std::int32_t speed, std::int32_t volume, std::int32_t voices)
        : speed_(speed * 96 / 1000), volume_(volume * 255 / 1000), voices_(voices) {
        for (int i = 0; i < 8; ++i) {
            const float r = static_cast<float>(kv::Rand()) * (1.0f / 32767.0f);
            phase_[i] = static_cast<std::uint32_t>((r + 1.0f) * 0.5f * 4194304.0f);
            step_[i] = 50 + 2 * i;
            position_[i] = static_cast<std::int64_t>(phase_[i]) * 4096;
        }
    }

    std::int32_t Next(std::int32_t x) {
        for (int i = 0; i < 8; ++i) {
            if (countdown_[i] <= 0) {
                countdown_[i] = kv::Rand() % 40000 + 20000;
                step_[i] += (kv::Rand() & 3) - 1;
            }
            const std::int32_t mag = std::abs(step_[i]);
            if (i < voices_) exactEnds += phase_[i] == 4194304u ? 1 : phase_[i] == 2097152u ? 1000 : 0;
            if (phase_[i] >= 4194304u) step_[i] = -mag;
            if (phase_[i] <= 2097152u) step_[i] = mag;
            phase_[i] += static_cast<std::uint32_t>(speed_ * step_[i] / 64);
            position_[i] += (static_cast<std::int64_t>(phase_[i]) * 4096 - position_[i]) >> 12;
            --countdown_[i];
        }
        std::int64_t sum = 0;
        for (int v = 0; v < voices_; ++v) {
            const std::int64_t d = position_[v] >> 12;
            sum += Tap(d) + Tap(6291456 - d);
        }
        ring_[pos_] = x;
        const auto y = static_cast<std::int32_t>(((smoothed_ >> 7) * sum + static_cast<std::int64_t>(x) * 256) >> 8);
        pos_ = (pos_ + 1) & 1023;
        smoothed_ = static_cast<std::int16_t>((volume_ * 128 + smoothed_ * 255) >> 8);
        return y;
    }

    // Modulators in use that met the top end of the range exactly, plus a
    // thousand times those that met the bottom exactly.
    long exactEnds = 0;

private:
    std::int64_t Tap(std::int64_t d) const {
        const std::int32_t n = static_cast<std::int16_t>(d >> 12);
        const std::int64_t f = d & 0xFFF;
        const std::int64_t a = ring_[(pos_ - n) & 1023], b = ring_[(pos_ - n - 1) & 1023];
        return (a * 4096 + f * (b - a)) / 4096;
    }

    std::int32_t ring_[1024] = {};
    std::int32_t pos_ = 0;
    std::uint32_t phase_[8];
    std::int32_t step_[8];
    std::int32_t countdown_[8] = {};
    std::int64_t position_[8];
    std::int32_t speed_, volume_, voices_;
    std::int16_t smoothed_ = 0;
};

}  // namespace

TEST(Chorus, GivesTheSamplesOfTheSampleBySampleWay) {
    // Long enough for several draws of every modulator and many turns; loud
    // stretches take the wide arithmetic, and blocks of every size cross the
    // chorus's own chunks.
    struct Case {
        std::int32_t speed, volume, voices, amplitude;
        bool loudBursts;
        std::size_t length = 150000;
        std::uint32_t seed = 7;
    };
    const Case cases[] = {
        {400, 600, 8, 20000, false},
        {1000, 1000, 8, 32767, true},
        {0, 700, 3, 30000, false},
        {150, 300, 1, 1 << 20, false},
        {1000, 1000, 5, 2147483647, false},
        {-1000, 800, 8, 25000, true},
        // Delays that cross several whole samples within eight samples take
        // the vector bodies' tap by tap way.
        {20000, 800, 8, 20000, false},
        // A modulator meets an end of its range exactly about once in 2^18
        // samples; this run meets both.
        {1000, 500, 8, 20000, false, 1500000, 1},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        std::mt19937 gen(static_cast<unsigned>(c) + 1);
        std::vector<std::int32_t> in(k.length);
        for (std::size_t i = 0; i < in.size(); ++i) {
            const std::int64_t amp = k.loudBursts && i % 40000 < 700 ? 1 << 19 : k.amplitude;
            in[i] = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(-amp, amp)(gen));
        }
        kv::SeedRand(k.seed);
        ChorusModel model(k.speed, k.volume, k.voices);
        std::vector<std::int32_t> want(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) want[i] = model.Next(in[i]);

        if (k.length > 1000000) {
            EXPECT_GT(model.exactEnds % 1000, 0) << "no modulator met the top end exactly";
            EXPECT_GT(model.exactEnds / 1000, 0) << "no modulator met the bottom end exactly";
        }

        // In the vectors this processor runs best, in at most eight-lane
        // ones (AVX2 where it has them), and in four-lane ones.
        for (const int lanes : {16, 8, 4}) {
            kv::SeedRand(k.seed);
            Chorus chorus;
            if (lanes == 8) chorus.UseEightLaneVectors();
            if (lanes == 4) chorus.UseNarrowVectors();
            chorus.SetSpeed(k.speed);
            chorus.SetVolume(k.volume);
            chorus.SetVoices(k.voices);
            std::mt19937 cut(static_cast<unsigned>(c) + 100);
            std::vector<std::int32_t> got = in;  // in place
            for (std::size_t at = 0; at < got.size();) {
                const auto n =
                    std::min<std::size_t>(got.size() - at, std::uniform_int_distribution<std::size_t>(0, 2500)(cut));
                chorus.Process(got.data() + at, got.data() + at, static_cast<std::int32_t>(n));
                at += n;
            }
            std::size_t bad = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
                if (got[i] != want[i] && ++bad <= 3)
                    ADD_FAILURE() << "case " << c << ", " << lanes << " lanes [" << i << "]: " << got[i] << " vs "
                                  << want[i];
            EXPECT_EQ(bad, 0u) << "case " << c << ", " << lanes << " lanes";
        }
    }
}

TEST(Distortion, Setters) {
    for (Flavour f : {Flavour::Studio, Flavour::Rack}) {
        Distortion d(f);
        d.SetDrive(100);
        EXPECT_EQ(d.Drive(), 318);
        d.SetDrive(-5);
        EXPECT_EQ(d.Drive(), 318);
        d.SetDrive(7);  // 13.3 + 128, truncated either way
        EXPECT_EQ(d.Drive(), 141);
    }
    Distortion d;
    for (auto [arg, want] : {std::pair{0, 10}, {1, 10}, {-50, 10}, {1000, 1024}, {5000, 1024}, {500, 309}}) {
        d.SetFilter(arg);
        EXPECT_EQ(d.FilterK(), want) << arg;
    }
}

TEST(Distortion, ShapeTable) {
    const Distortion d;
    EXPECT_EQ(d.Shape(0), 0);
    EXPECT_EQ(d.Shape(8192), 65535);
    EXPECT_EQ(d.Shape(4096), static_cast<std::uint16_t>(std::sin(0.5 * 1.570796) * 65535.0));
}

TEST(Distortion, SmallSignalsAndSaturation) {
    {
        // Default drive 128: mu = 128, gain about pi/2 for small signals.
        Distortion d;
        std::vector<std::int32_t> buf(64, 1000);
        d.Process(buf.data(), nullptr, buf.data(), nullptr, 64);
        EXPECT_NEAR(buf.back(), 1571, 3);
    }
    {
        // Past the table's end the top entry is read with no interpolation.
        Distortion d;
        d.SetDrive(1000);
        std::vector<std::int32_t> in(20000, 30000), out(20000);
        d.Process(in.data(), nullptr, out.data(), nullptr, 20000);
        const std::int32_t mu = d.SmoothedDrive() / 1024;
        ASSERT_GE(mu, 256);
        EXPECT_EQ(out.back(), (static_cast<std::int64_t>(d.Shape(8191)) * 256) >> 9);
    }
    {
        // The two-channel form runs each channel on its own memory.
        Distortion d;
        std::vector<std::int32_t> l(32, 1000), r(32, -1000), ol(32), orr(32);
        d.Process(l.data(), r.data(), ol.data(), orr.data(), 32);
        EXPECT_EQ(ol.back(), -orr.back());
    }
}
