// Live playback over a stand-in for the scratch player's entries.
#include "scratchlibs/spindll/SpinDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using kv::scratch::SpinDriver;

// What the player was told; one at a time (the entries are plain functions).
struct FakePlayer {
    std::string path;
    // Starting at -1 keeps "never called" apart from a real 0, which the tests expect for both the
    // start and the fader.
    std::int32_t startByte = -1;
    std::int32_t fader = -1;
    // What laden gives back; the tests set it to 0 to make a load fail.
    std::int32_t answer = 1000;
    std::map<std::int32_t, std::int32_t> params;
    int transfers = 0;
    int stops = 0;
};
// The entries are lambdas without captures and cannot carry a pointer to their fake, so they reach
// it through this global. It must be set whenever an entry is called.
FakePlayer* g_fake = nullptr;

kv::scratch::PlayerEntries FakeEntries() {
    kv::scratch::PlayerEntries e;
    e.laden = [](const char* p, std::int32_t start, std::int32_t fader) {
        g_fake->path = p;
        g_fake->startByte = start;
        g_fake->fader = fader;
        return g_fake->answer;
    };
    e.transfer = [](std::int32_t) { return ++g_fake->transfers; };
    e.param = [](std::int32_t i, std::int32_t v) {
        g_fake->params[i] = v;
        return 0;
    };
    e.stop = [] {
        ++g_fake->stops;
        return 0;
    };
    return e;
}

// Joins one fake, one hand-driven clock and one driver. Only one rig may live at a time, since
// each takes over g_fake and clears it at its end. The clock moves only when a test adds to now,
// so elapsed times are exact.
struct SpinRig {
    SpinRig() { g_fake = &fake; }
    ~SpinRig() { g_fake = nullptr; }
    FakePlayer fake;
    std::uint32_t now = 100;
    SpinDriver driver{FakeEntries(), [this] { return now; }};
};

// Checks what Init hands to the player: sample offset 880 becomes byte 1760, and a negative offset
// becomes 0.
TEST(SpinDriver, InitLoadsTheWaveAtTwiceTheSampleOffsetAndStartsStillAndMuted) {
    SpinRig rig;
    ASSERT_TRUE(rig.driver.Init("/x/a.wav", 880, 1000, 32767));
    EXPECT_EQ(rig.fake.path, "/x/a.wav");
    EXPECT_EQ(rig.fake.startByte, 1760);
    EXPECT_EQ(rig.fake.fader, 0) << "full volume: no attenuation";
    EXPECT_EQ(rig.fake.params[22], 0);
    EXPECT_EQ(rig.fake.params[23], SpinDriver::kSpeedStep);
    EXPECT_EQ(rig.fake.params[59], 1);
    struct Case {
        std::int32_t volume;
        std::int32_t fader;
    };
    // The fader is attenuation, the volume turned round: 32767 less the volume held within 0 to
    // 32767. So 16384 gives 16383, -4 counts as 0 and gives 32767, and 40000 counts as 32767 and
    // gives 0.
    for (const Case c : {Case{0, 32767}, Case{16384, 16383}, Case{-4, 32767}, Case{40000, 0}}) {
        EXPECT_EQ(SpinDriver::FaderFor(c.volume), c.fader) << c.volume;
    }
    ASSERT_TRUE(rig.driver.Init("/x/a.wav", -5, 1000, 0));
    EXPECT_EQ(rig.fake.startByte, 0);
    EXPECT_EQ(rig.fake.stops, 1) << "a second start closes the first";
    rig.fake.answer = 0;
    EXPECT_FALSE(rig.driver.Init("/x/none.wav", 0, 1000, 0));
    EXPECT_FALSE(rig.driver.Open());
    rig.driver.Update(50);
    // The count covers the whole test, so this also shows that the successful Init calls did no
    // transfer of their own.
    EXPECT_EQ(rig.fake.transfers, 0) << "nothing open, nothing played";
}

// A change of 10 in 10 ms at factor 1000 is 65535. Half the change or half the factor gives
// 32767.5, rounded to 32768; the sign follows the direction, and a change of 1000 is capped at
// kMaxSpeed.
TEST(SpinDriver, TheReadingsChangeOverTheTimeBetweenThemIsTheSpeed) {
    struct Case {
        std::int32_t factor;
        std::int32_t delta;  // reading change over 10 ms
        std::int32_t speed;
    };
    for (const Case c : {Case{1000, 10, 65535}, Case{1000, -10, -65535}, Case{500, 10, 32768}, Case{1000, 5, 32768},
                         Case{1000, 1000, SpinDriver::kMaxSpeed}, Case{0, 10, 0}}) {
        SpinRig rig;
        ASSERT_TRUE(rig.driver.Init("a.wav", 0, c.factor, 32767));
        // The first update supplies the reading that the second is measured against.
        rig.driver.Update(400);
        rig.now += 10;
        rig.driver.Update(400 + c.delta);
        EXPECT_EQ(rig.fake.params[22], c.speed) << c.factor << " " << c.delta;
        // Each of the two updates makes one transfer, even where the speed comes out as 0.
        EXPECT_EQ(rig.fake.transfers, 2);
    }
}

TEST(SpinDriver, AHandHeldStillMutesAndMovingAgainUnmutes) {
    SpinRig rig;
    ASSERT_TRUE(rig.driver.Init("a.wav", 0, 1000, 32767));
    std::int32_t reading = 0;
    rig.driver.Update(reading);
    for (int i = 0; i < 3; ++i) {
        rig.now += 10;
        rig.driver.Update(reading += 10);
        EXPECT_FALSE(rig.driver.Muted()) << i;
        EXPECT_EQ(rig.fake.params[59], 0);
    }
    // The reading stays the same while the clock runs on, so held is the time since the last
    // movement. Muting must begin exactly when it reaches kStillMs, and the check after the loop
    // needs that to be within 60 ms.
    for (std::uint32_t held = 10; held <= 60; held += 10) {
        rig.now += 10;
        rig.driver.Update(reading);
        EXPECT_EQ(rig.driver.Muted(), held >= SpinDriver::kStillMs) << held;
    }
    EXPECT_EQ(rig.fake.params[59], 1);
    rig.now += 10;
    // A small step backwards is enough to unmute.
    rig.driver.Update(reading - 3);
    EXPECT_FALSE(rig.driver.Muted());
    EXPECT_EQ(rig.fake.params[59], 0);
    rig.driver.Close();
    EXPECT_EQ(rig.fake.stops, 1);
    rig.driver.Close();
    EXPECT_EQ(rig.fake.stops, 1) << "closing what is closed does nothing";
}

// With empty entries Init has to refuse, and Update and Close must return without calling through
// them.
TEST(SpinDriver, WithoutThePlayerNothingHappens) {
    std::uint32_t now = 0;
    SpinDriver driver(kv::scratch::PlayerEntries{}, [&now] { return now; });
    EXPECT_FALSE(driver.Init("a.wav", 0, 1000, 100));
    driver.Update(10);
    driver.Close();
}

}  // namespace
