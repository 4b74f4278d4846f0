/*
 * Tests the reverb from its tables up to the finished unit. The tables supply primes, mixing
 * matrices and rooms; a network built from them has early taps and a twelve-line tail; the unit
 * wraps that network with clamped setters and colour presets. Tests that depend on the network's
 * random choices seed the shared generator before building, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "effects/dsp/Random.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/tests/TestUtil.h"

using namespace kv::dsp;

namespace {

// Trial division up to the square root: 9 fails at d = 3, while 7 passes because 3 * 3 already
// exceeds it. Values below 2 are not prime.
bool IsPrime(std::int32_t v) {
    if (v < 2) return false;
    for (std::int32_t d = 2; d * d <= v; ++d)
        if (v % d == 0) return false;
    return true;
}

// The response of the unit in its present state, so anything still ringing in it is included.
// Sample 0 also carries the dry impulse; n must be at least 1.
std::vector<float> Impulse(ReverbUnit& unit, int n) {
    std::vector<float> in(static_cast<std::size_t>(n), 0.0f), out(in.size());
    in[0] = 10000.0f;
    unit.Process(in.data(), out.data(), n);
    return out;
}

}  // namespace

TEST(ReverbTables, DefaultsHaveTheirShapes) {
    const ReverbTables& t = DefaultReverbTables();
    EXPECT_EQ(t.primes.size(), 9592u);
    EXPECT_EQ(t.primes.front(), 2);
    EXPECT_EQ(t.primes.back(), 99991);
    ASSERT_EQ(t.matrices.size(), 10u);
    EXPECT_NEAR(t.matrices[0][0][0], 0.1901f, 5e-5f);
    EXPECT_NEAR(t.matrices[0][0][1], -0.9818f, 5e-5f);
    for (std::size_t k = 0; k < t.matrices.size(); ++k) {
        const auto& m = t.matrices[k];
        // The matrices grow by two, from 2x2 at k = 0 to 20x20 at k = 9.
        ASSERT_EQ(m.size(), 2 * k + 2);
        for (std::size_t i = 0; i < m.size(); ++i)
            for (std::size_t j = 0; j < m.size(); ++j) {
                double dot = 0;
                for (std::size_t c = 0; c < m.size(); ++c) dot += static_cast<double>(m[i][c]) * m[j][c];
                // Rows must be orthonormal: each has length 1 and is at right angles to the
                // others. Such a matrix mixes the delay lines without adding energy, which leaves
                // the decay to the feedback.
                ASSERT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6);
            }
    }
    ASSERT_EQ(t.rooms.size(), 4u);
    EXPECT_EQ(t.rooms[3].walls.size(), 9u);
}

TEST(Reverb, BuildGivesTwelveDistinctPrimeLinesForEveryRoom) {
    kv::SeedRand(1);
    for (std::int32_t room = 0; room < 4; ++room) {
        ReverbSettings s;
        s.room = room;
        cReverb<float> net(kSampleRate, DefaultReverbTables(), s);
        ASSERT_EQ(net.Tail().Lines(), 12) << "room " << room;
        std::set<std::int32_t> delays;
        for (std::int32_t i = 0; i < 12; ++i) {
            EXPECT_TRUE(IsPrime(net.Tail().Delay(i))) << net.Tail().Delay(i);
            delays.insert(net.Tail().Delay(i));
        }
        // A set drops duplicates, so twelve entries prove that no two lines share a delay.
        EXPECT_EQ(delays.size(), 12u) << "room " << room;
        EXPECT_EQ(net.Early().TapCount(),
                  static_cast<std::int32_t>(DefaultReverbTables().rooms[static_cast<std::size_t>(room)].walls.size()));
    }
}

// Index 17 falls back to room 3, recognised by its nine walls giving nine taps.
TEST(Reverb, RoomIndexPastTheEndTakesTheLastRoom) {
    ReverbSettings s;
    s.room = 17;
    cReverb<float> net(kSampleRate, DefaultReverbTables(), s);
    EXPECT_EQ(net.Early().TapCount(), 9);
}

TEST(Reverb, RefusesRoomsWithoutAPathAndAbsurdDistances) {
    ReverbTables t = DefaultReverbTables();
    t.rooms = {{"one", {{1, 0, 0, 1, 1}}}};
    EXPECT_THROW(cReverb<float>(kSampleRate, t, ReverbSettings{}), std::invalid_argument);
    // Two walls get past the check that a single wall fails, so here it is the distance of 1e9
    // that is refused, with a different exception.
    t.rooms = {{"far", {{1, 0, 0, 1e9, 1}, {-1, 0, 0, 1e9, 1}}}};
    EXPECT_THROW(cReverb<float>(kSampleRate, t, ReverbSettings{}), std::length_error);
}

TEST(ReverbUnit, WetZeroGivesTheDryInputExactly) {
    kv::SeedRand(1);
    ReverbUnit unit(DefaultReverbTables());
    unit.SetFXVolume(0);
    const auto in = kv::test::Sine(440.0, 12000.0, 20000);
    std::vector<float> out(in.size());
    unit.Process(in.data(), out.data(), static_cast<std::int32_t>(in.size()));
    // Exact equality is intended: at wet 0 not even a rounding error may reach the dry signal.
    EXPECT_EQ(out, in);
    // In place too.
    auto io = in;
    // The network has already been fed by the first pass, so this also shows that its tail stays
    // out of the output.
    unit.Process(io.data(), io.data(), static_cast<std::int32_t>(io.size()));
    EXPECT_EQ(io, in);
}

TEST(ReverbUnit, SetterClamps) {
    ReverbUnit unit(DefaultReverbTables());
    struct Case {
        std::int32_t arg;
        float wet;
    };
    // The argument is held to 0..1000 and divided by 500, so 2000 and 1000 both give 2.0.
    for (const Case& c : {Case{2000, 2.0f}, Case{1000, 2.0f}, Case{500, 1.0f}, Case{0, 0.0f}, Case{-5, 0.0f}}) {
        unit.SetFXVolume(c.arg);
        EXPECT_FLOAT_EQ(unit.Wet(), c.wet) << c.arg;
    }
    for (auto [arg, want] : {std::pair{40000, 32767}, {-1, 0}, {100, 100}}) {
        unit.SetPreDelay(arg);
        EXPECT_EQ(unit.Network().PreDelayTarget(), want) << arg;
    }
    unit.SetTime(-20);
    EXPECT_EQ(unit.Time(), 0.0f);
    unit.SetTime(500);
    // Time follows (arg / 1000) to the power 0.3, about 0.812 for 500, and the tail takes the same
    // number as its feedback.
    EXPECT_NEAR(unit.Time(), std::pow(0.5, 0.3), 1e-6);
    EXPECT_NEAR(unit.Network().Tail().Feedback(), std::pow(0.5, 0.3), 1e-6);
    unit.SetTime(1000);  // a lossless loop is never asked for
    EXPECT_LT(unit.Network().Tail().Feedback(), 1.0f);
}

TEST(ReverbUnit, ColourPresetsApplyTheirRows) {
    kv::SeedRand(1);
    ReverbUnit unit(DefaultReverbTables());
    unit.SetColour(0);
    EXPECT_EQ(unit.Settings().room, 0);
    EXPECT_EQ(unit.Network().Early().OutGain(), 0.0f);  // colour 0: no early reflections
    EXPECT_FLOAT_EQ(unit.Network().TailGain(), 0.4f);
    EXPECT_FLOAT_EQ(unit.Network().Tail().Damping(), std::sqrt(0.25f));
    unit.SetColour(3);
    EXPECT_EQ(unit.Settings().room, 3);
    // The gains come out as squares of the row's values: 0.35 gives 0.1225 here and 0.8775 for the
    // smoothing below.
    EXPECT_FLOAT_EQ(unit.Network().Early().OutGain(), 0.35f * 0.35f);
    EXPECT_FLOAT_EQ(unit.Network().Early().Smooth(), 1.0f - 0.35f * 0.35f);
    EXPECT_FLOAT_EQ(unit.Network().ColourG(), 0.55f * 0.55f);
    EXPECT_FLOAT_EQ(unit.Network().Tail().Feedback(), 0.9f);
    unit.SetColour(5);  // ignored
    unit.SetColour(-1);
    EXPECT_EQ(unit.Settings().room, 3);
}

TEST(ReverbUnit, EveryImpulseResponseDecaysAndStaysFinite) {
    // Default network (no colour chosen yet) and every preset.
    for (int colour = -1; colour < kColourCount; ++colour) {
        // Seeded again for each colour, so one preset's result does not depend on those run before
        // it.
        kv::SeedRand(1);
        ReverbUnit unit(DefaultReverbTables());
        if (colour >= 0) unit.SetColour(static_cast<std::int16_t>(colour));
        const int second = 44100;
        const auto out = Impulse(unit, 6 * second);
        ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) << colour;
        const double first = kv::test::Rms(out, 0, second);
        const double last = kv::test::Rms(out, 5 * second, 6 * second);
        EXPECT_GT(first, 0.0) << colour;
        // The sixth second must hold less than a twentieth of the first second's level, about 26
        // dB down.
        EXPECT_LT(last, first * 0.05) << "colour " << colour << ": " << first << " -> " << last;
    }
}

TEST(ReverbUnit, PreDelayMovesTheResponse) {
    kv::SeedRand(1);
    ReverbUnit unit(DefaultReverbTables());
    unit.SetPreDelay(10000);
    // Let the smoothed pre-delay settle, then clear and look at the response.
    std::vector<float> silence(200000, 0.0f), sink(silence.size());
    unit.Process(silence.data(), sink.data(), static_cast<std::int32_t>(silence.size()));
    // Clearing has to keep the settled pre-delay; going back to a shorter one would let the
    // response in before sample 10000.
    unit.Clear();
    auto out = Impulse(unit, 16384);
    out[0] = 0.0f;  // the dry impulse
    const auto first = std::find_if(out.begin(), out.end(), [](float v) { return std::fabs(v) > 1e-3f; });
    EXPECT_GE(first - out.begin(), 10000);
}
