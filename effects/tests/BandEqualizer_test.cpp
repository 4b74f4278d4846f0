/*
 * Drives the equaliser with sines and noise and checks both the audio and the state behind it.
 * Gains and filter memories live in a BandTable that the caller owns, and a BandEqualizer only
 * works on the table it was given, so several objects can act on the same state. Each band has two
 * memory slots, 2 * band for the first channel and 2 * band + 1 for the second. Process works in
 * place, and a null second pointer means one channel.
 */
#include "effects/effectbay/BandEqualizer.h"

#include <gtest/gtest.h>

#include "effects/tests/TestUtil.h"

using namespace kv::rack;

namespace {

// Steady-state gain in dB of the equaliser at one frequency.
double GainDb(BandTable& table, double hz) {
    BandEqualizer eq(table);
    // Clear must leave the gains alone, because callers set them before measuring here.
    table.Clear();
    auto buf = kv::test::Sine(hz, 1000.0, 44100 * 2);
    const auto ref = buf;
    eq.Process(buf.data(), nullptr, static_cast<std::int32_t>(buf.size()));
    // Dividing by the level of the untouched copy cancels the tone's own amplitude and leaves only
    // the filter's gain.
    return kv::test::Db(kv::test::Rms(buf, 44100) / kv::test::Rms(ref, 44100));
}

}  // namespace

TEST(BandEqualizer, NeutralGainsLeaveTheBufferBitIdentical) {
    BandTable table;
    BandEqualizer eq(table);
    auto l = kv::test::Sine(1000.0, 12345.0, 4096), r = kv::test::Sine(50.0, -3000.0, 4096);
    const auto l0 = l, r0 = r;
    eq.Process(l.data(), r.data(), 4096);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
}

TEST(BandEqualizer, ShelvesAndPeaksReachTheirRanges) {
    struct Case {
        std::int16_t band;
        float gain;
        double hz;
        double db;
        double tol;
    };
    // A gain of 0.5 is neutral and the ends of the range give the full boost or cut. For a peak,
    // 0.75 is half way up, so (0.75 - 0.5) / 0.5 * 18 = 9 dB. The outermost bands are shelves and
    // reach 12 dB instead of 18.
    const Case cases[] = {
        {0, 1.0f, 20.0, 12.0, 1.0},                                  // low shelf +12 dB well below 60 Hz
        {0, 0.0f, 20.0, -12.0, 1.0},   {1, 0.0f, 80.0, -18.0, 0.3},  // peak -18 dB at its centre, Q 4
        {5, 1.0f, 1100.0, 18.0, 0.3},  {5, 0.75f, 1100.0, 9.0, 0.3},
        {5, 1.0f, 4400.0, 0.0, 1.0},    // two octaves away a Q-4 peak is nearly flat
        {9, 1.0f, 20000.0, 12.0, 1.0},  // high shelf
    };
    for (const Case& c : cases) {
        BandTable table;
        BandEqualizer(table).SetGain(c.band, c.gain);
        EXPECT_NEAR(GainDb(table, c.hz), c.db, c.tol) << "band " << c.band << " gain " << c.gain << " at " << c.hz;
    }
}

TEST(BandEqualizer, SetGainClampsBandAndGain) {
    BandTable table;
    BandEqualizer eq(table);
    eq.SetGain(-3, 0.7f);
    EXPECT_FLOAT_EQ(table.gain[0], 0.7f);
    // The table has 30 gains, so band 40 lands on the last one, index 29, just as band -3 landed
    // on index 0.
    eq.SetGain(40, 0.6f);
    EXPECT_FLOAT_EQ(table.gain[29], 0.6f);
    eq.SetGain(2, -1.0f);
    EXPECT_FLOAT_EQ(table.gain[2], 0.0f);
}

TEST(BandEqualizer, LeavingNeutralClearsTheBandsMemories) {
    BandTable table;
    BandEqualizer eq(table);
    // Slots 8 and 9 are the two channels of band 4. Slot 10 belongs to band 5 and serves as the
    // control.
    for (int slot : {8, 9}) table.x1[slot] = table.x2[slot] = table.y1[slot] = table.y2[slot] = 5.0f;
    table.x1[10] = 5.0f;
    eq.SetGain(4, 0.8f);  // 0.5 -> 0.8
    for (int slot : {8, 9}) {
        EXPECT_EQ(table.x1[slot], 0.0f);
        EXPECT_EQ(table.y2[slot], 0.0f);
    }
    EXPECT_EQ(table.x1[10], 5.0f);  // other bands keep theirs
    for (int slot : {8, 9}) table.x1[slot] = 3.0f;
    // A band that is already active keeps its memories, since wiping them in mid-signal would make
    // the output jump.
    eq.SetGain(4, 0.6f);  // 0.8 -> 0.6 keeps them
    EXPECT_EQ(table.x1[8], 3.0f);
    EXPECT_EQ(table.x1[9], 3.0f);
}

TEST(BandEqualizer, OneChannelTouchesOnlyTheFirstChannelsMemories) {
    BandTable table;
    BandEqualizer eq(table);
    eq.SetGain(3, 0.9f);
    auto buf = kv::test::Sine(320.0, 1000.0, 512);
    eq.Process(buf.data(), nullptr, 512);
    // Band 3 owns slots 6 and 7. Only slot 6 may move when there is no second channel.
    EXPECT_NE(table.y1[6], 0.0f);
    EXPECT_EQ(table.y1[7], 0.0f);
    EXPECT_EQ(table.x1[7], 0.0f);
}

TEST(BandEqualizer, TwoObjectsShareOneTable) {
    BandTable table;
    BandEqualizer mono(table), stereo(table);
    // The gain is set through one object and heard through the other, which works only if it is
    // kept in the table.
    mono.SetGain(2, 0.8f);
    auto a = kv::test::Sine(160.0, 1000.0, 1024), b = a;
    stereo.Process(a.data(), nullptr, 1024);
    EXPECT_NE(a, b);
}

// Two channels at once give each channel's samples of a mono run, call after
// call: the channels share coefficients and keep their own memories.
TEST(BandEqualizer, StereoGivesEachChannelsMonoSamples) {
    BandTable stereoTable, leftTable, rightTable;
    BandEqualizer stereo(stereoTable), left(leftTable), right(rightTable);
    // Bands 0, 3, 6 and 9 are cut and the others boosted, so no band is neutral.
    for (BandEqualizer* e : {&stereo, &left, &right})
        for (int b = 0; b < 10; ++b) e->SetGain(static_cast<std::int16_t>(b), b % 3 ? 0.8f : 0.2f);
    std::uint32_t seed = 11;
    // The tables outlive the loop, so each block continues from the memories of the one before.
    // Lengths such as 1, 7 and 3 also cover blocks too short or uneven for work done in groups.
    for (const std::int32_t n : {1, 7, 512, 4096, 3}) {
        std::vector<float> l(static_cast<std::size_t>(n)), r(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly and give values from -0.5 up to just below 0.5.
            l[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            // The uneven offset keeps the channels different, so swapped or shared memories would
            // show.
            r[i] = 0.3f * l[i] + (i % 5 ? 0.1f : -0.4f);
        }
        std::vector<float> wantL = l, wantR = r;
        left.Process(wantL.data(), nullptr, n);
        right.Process(wantR.data(), nullptr, n);
        stereo.Process(l.data(), r.data(), n);
        EXPECT_EQ(l, wantL) << n;
        EXPECT_EQ(r, wantR) << n;
    }
}
