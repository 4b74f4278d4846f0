#include <gtest/gtest.h>

#include <cmath>

#include "dsp/Chorus.h"
#include "dsp/Distortion.h"
#include "dsp/Random.h"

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
