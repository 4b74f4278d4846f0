/*
 * Checks the compressor's curves, setter scaling, smoothing and level limits, then how the stereo
 * width effect treats the sum and difference of two channels. Samples are 32-bit integers in
 * separate left and right buffers, processed either in place or into a second pair. Both effects
 * carry state from one call to the next, so tests that compare settings or levels build a fresh
 * object for each run. Expected values are exact where the integer arithmetic is pinned down, and
 * bounds or ratios elsewhere.
 */
#include <gtest/gtest.h>

#include "effects/effectbay/Compressor.h"
#include "effects/effectbay/StereoWidth.h"
#include "effects/tests/TestUtil.h"

using namespace kv::rack;

TEST(Compressor, CurveRows) {
    const Compressor c;
    struct Row {
        int i;
        int clip;
    };
    // The first entry spells out its type and the braced ones after it take theirs from it, so it
    // has to stay written in full.
    for (const Row& r : {Row{1, 47}, {16, 767}, {256, 11994}, {512, 22161}, {1024, 31853}})
        EXPECT_EQ(c.ClipCurve(r.i), r.clip) << r.i;
    // From the middle of the table on, the curve is flat to within one step of 32767. The stride
    // of 97 samples it at 22 points, the last being 4085.
    for (int i = 2048; i < 4096; i += 97) {
        EXPECT_GE(c.ClipCurve(i), 32766) << i;
        EXPECT_LE(c.ClipCurve(i), 32767) << i;
    }
    // These rows fit a quarter sine, sin(i / 4096 * pi / 2) * 65535 cut to an integer: for 2048
    // that is 0.70711 * 65535 = 46340. The clip member holds the expected gain here.
    for (const Row& r : {Row{1, 25}, {1024, 25079}, {2048, 46340}, {4095, 65534}})
        EXPECT_EQ(c.GainCurve(r.i), r.clip) << r.i;
}

TEST(Compressor, Setters) {
    Compressor c;
    struct Case {
        std::int32_t arg;
        std::int32_t drive;
        std::int16_t release;
        std::int16_t gain;
    };
    c.SetDrive(1000);
    EXPECT_EQ(c.DriveTarget(), 1064);
    // A negative drive is ignored, not clamped to 0: the target stays at the earlier 1000 + 64.
    c.SetDrive(-4);
    EXPECT_EQ(c.DriveTarget(), 1064);
    c.SetDrive(32767);  // would overflow the 16-bit reading of the smoothed drive
    EXPECT_EQ(c.DriveTarget(), Compressor::kMaxDrive + 64);
    // The results fit 16384 - arg * 32 / 1000, so 500 gives 16384 - 16 = 16368, while 0 is held at
    // 16383.
    for (auto [arg, want] : {std::pair{0, 16383}, {1000, 16352}, {500, 16368}}) {
        c.SetSpeed(arg);
        EXPECT_EQ(c.Release(), want) << arg;
    }
    // The gain scales as arg * 512 / 1000, so 125 gives 64.
    for (auto [arg, want] : {std::pair{1000, 512}, {125, 64}, {0, 0}}) {
        c.SetGain(arg);
        EXPECT_EQ(c.GainTarget(), want) << arg;
    }
}

TEST(Compressor, SilenceStaysSilentAndSmoothingStays) {
    Compressor c;
    // The outputs start at 9, so a sample that Process failed to write would show.
    std::vector<std::int32_t> l(4096, 0), r(4096, 0), ol(4096, 9), orr(4096, 9);
    c.Process(l.data(), r.data(), ol.data(), orr.data(), 4096);
    EXPECT_EQ(ol, l);
    EXPECT_EQ(orr, r);
    // Both values carry 16 fraction bits. They must read exactly 64 after 4096 frames, so rounding
    // in the smoothing may not let them creep.
    EXPECT_EQ(c.SmoothedDrive(), 64 << 16);
    EXPECT_EQ(c.SmoothedGain(), 64 << 16);
}

TEST(Compressor, NeverRaisesAFullScaleSineAboveFullScale) {
    for (std::int32_t gain : {0, 125, 1000, 32767}) {
        for (std::int32_t drive : {0, 1000, 32767}) {
            // A new compressor for each of the twelve settings makes every run start from the same
            // smoothing state, and the check includes the opening frames, where the smoothed
            // values are still moving.
            Compressor c;
            c.SetGain(gain);
            c.SetDrive(drive);
            c.SetSpeed(1000);
            const auto sine = kv::test::Sine(100.0, 32767.0, 44100);
            std::vector<std::int32_t> l(sine.begin(), sine.end()), r = l;
            c.Process(l.data(), r.data(), l.data(), r.data(), 44100);
            for (std::size_t i = 0; i < l.size(); ++i) {
                ASSERT_LE(std::abs(l[i]), 32767) << "gain " << gain << " drive " << drive << " at " << i;
                ASSERT_LE(std::abs(r[i]), 32767);
            }
        }
    }
}

TEST(Compressor, LoudInputIsTurnedDown) {
    Compressor c;
    c.SetDrive(1000);
    c.SetGain(1000);
    const auto quiet = kv::test::Sine(200.0, 300.0, 44100), loud = kv::test::Sine(200.0, 30000.0, 44100);
    std::vector<std::int32_t> ql(quiet.begin(), quiet.end()), qr = ql, ll(loud.begin(), loud.end()), lr = ll;
    c.Process(ql.data(), qr.data(), ql.data(), qr.data(), 44100);
    // The loud signal gets its own compressor with the same settings, so the quiet run's state
    // cannot affect it. A gain common to both runs cancels in the ratio: the inputs differ by 100,
    // and the outputs must differ by less than 25.
    Compressor d;
    d.SetDrive(1000);
    d.SetGain(1000);
    d.Process(ll.data(), lr.data(), ll.data(), lr.data(), 44100);
    const double inRatio = 30000.0 / 300.0;
    const double outRatio = kv::test::Rms(ll, 22050) / kv::test::Rms(ql, 22050);
    EXPECT_LT(outRatio, inRatio / 4) << outRatio;
}

TEST(StereoWidth, SpreadZeroGivesTheMid) {
    StereoWidth w;
    // The odd sums show the integer division: -7 + 8 gives 0 and 5 + 4 gives 4.
    std::vector<std::int32_t> l = {100, -7, 3000, 5}, r = {50, 8, -3000, 4}, ol(4), orr(4);
    w.Process(l.data(), r.data(), ol.data(), orr.data(), 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ol[i], (l[i] + r[i]) / 2);
        EXPECT_EQ(orr[i], (l[i] + r[i]) / 2);
    }
}

TEST(StereoWidth, SpreadSixteenRestoresTheSideFortyFourFramesLate) {
    StereoWidth w;
    w.SetSpread(250);
    ASSERT_EQ(w.Spread(), 16);
    std::vector<std::int32_t> l(300), r(300), ol(300), orr(300);
    for (std::size_t i = 0; i < 300; ++i) {
        // The cast comes before the subtraction because i is unsigned and would wrap below zero.
        // Different patterns on the two sides keep the difference signal changing.
        l[i] = static_cast<std::int32_t>(i * 131 % 2000) - 1000;
        r[i] = static_cast<std::int32_t>(i * 71 % 1600) - 800;
    }
    w.Process(l.data(), r.data(), ol.data(), orr.data(), 300);
    // The sum of the outputs follows the input at once while their difference lags by 44 frames,
    // so the comparison starts where l[i - 44] exists. The tolerance of 1 allows for integer
    // rounding.
    for (std::size_t i = 44; i < 300; ++i) {
        EXPECT_NEAR(ol[i] + orr[i], l[i] + r[i], 1) << i;
        EXPECT_NEAR(ol[i] - orr[i], l[i - 44] - r[i - 44], 1) << i;
    }
    // A negative spread leaves the 16 in place. Others scale as arg * 64 / 1000: 250 gives 16 and
    // 1000 gives 64.
    w.SetSpread(-5);
    EXPECT_EQ(w.Spread(), 16);
    w.SetSpread(1000);
    EXPECT_EQ(w.Spread(), 64);
}
