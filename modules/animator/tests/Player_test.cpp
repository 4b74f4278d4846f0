// The module's transport: its own clock, the engine's time, the loop, the
// frame period, seeking, previews, and time arriving on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/tests/FakeClip.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

using test::FakeClip;
using test::RecordingGl;

// The clock starts at 1000 ms and moves only when a test advances it. It is declared before the
// module, which gets its address, so it outlives the module.
struct PlayerFixture : ::testing::Test {
    kv::window::ManualClock clock{1000};
    CAnimatorPlugin module{&clock};
    IPlayer& player = *module.GetPlayer();
    RecordingGl gl;
    IArrangeObj* track = nullptr;

    // Remembers a single track for the clean-up, so a test calls this once at most; -1 is passed
    // as the place to insert it.
    IArrangeObj* AddTrack() {
        track = module.CreateArrangeObj(KvId::ObjectTrack);
        module.InsertArrangeObj(track, -1);
        return track;
    }
    // The module made the track, so the module destroys it, after its clips are taken out. Tests
    // that add no track leave the pointer null and skip this.
    ~PlayerFixture() override {
        if (track != nullptr) {
            track->RemoveAllChildren();
            module.DestroyArrangeObj(track);
        }
    }
};

TEST_F(PlayerFixture, TheLoopSeeksTheTracksBackAndTimeGoesOn) {
    AddTrack();
    FakeClip a("A"), b("B");
    // A covers beats 3.5 to 4 and B beats 4 to 8, so the start at 7.9 lies in B and the loop's
    // start at 4.0 is where the two meet.
    track->InsertArrangeObj(&a, 3.5, 0.5, 0.0);
    track->InsertArrangeObj(&b, 4.0, 4.0, 0.0);
    player.SetTempo(1.0);
    player.TimeIs(7.9);
    player.Play(1);
    module.DrawFrame(gl);  // no time has passed: B starts
    ASSERT_EQ(b.activated, 1);
    player.SetLoop(4.0, 8.0);
    player.UseLoop(1);
    clock.Advance(500);  // 0.5 beats
    module.DrawFrame(gl);
    // Half a second at tempo 1.0 takes 7.9 to 8.4, which is 0.4 past the loop's end. Taking off
    // the loop's length of 4 beats gives 4.4.
    EXPECT_DOUBLE_EQ(module.SongTime(), 4.4);
    // The tracks went back to 3.9 and came forward to 4.4: B started again.
    EXPECT_EQ(b.deactivated, 1);
    EXPECT_EQ(b.activated, 2);
    EXPECT_DOUBLE_EQ(b.lastTime, 4.4);
}

TEST_F(PlayerFixture, WithoutTheLoopTheOwnClockJustRuns) {
    player.SetTempo(2.0);
    player.SetLoop(4.0, 8.0);
    player.UseLoop(2);  // only 1 switches it on
    player.TimeIs(7.9);
    player.Play(1);
    clock.Advance(500);
    module.DrawFrame(gl);
    // Tempo counts beats per second: 0.5 s at 2.0 is one beat, so 7.9 becomes 8.9, past the loop's
    // end at 8.0 without wrapping.
    EXPECT_DOUBLE_EQ(module.SongTime(), 8.9);
}

TEST_F(PlayerFixture, OnTheEngineClockOnlyTimeIsMovesTheSong) {
    player.UseOwnClock(0);
    player.Play(1);
    clock.Advance(1000);
    module.DrawFrame(gl);
    EXPECT_DOUBLE_EQ(player.GetPosition(), 0.0);
    player.TimeIs(12.5);
    EXPECT_DOUBLE_EQ(player.GetPosition(), 12.5);
    // Back on its own clock it does not count the time spent on the engine's.
    clock.Advance(1000);
    player.UseOwnClock(1);
    player.SetTempo(1.0);
    clock.Advance(250);
    module.DrawFrame(gl);
    // Only the 250 ms after the switch count: 12.5 + 0.25 s at one beat per second. The second
    // that passed before UseOwnClock(1) would have made it 13.75.
    EXPECT_DOUBLE_EQ(player.GetPosition(), 12.75);
}

TEST_F(PlayerFixture, TheFramePeriodIsTheMeanOfTheLast19Intervals) {
    EXPECT_DOUBLE_EQ(module.FramePeriod(), 0.0);
    player.Play(1);
    clock.Advance(40);
    module.DrawFrame(gl);
    // Until 19 intervals are in, the mean is taken over those there are, here a single one of 40
    // ms.
    EXPECT_DOUBLE_EQ(module.FramePeriod(), 0.040);
    // Adds 29 intervals of 2 to 30 ms after the first one of 40, so the oldest eleven must drop
    // out; 399 ms / 19 is 21 ms.
    for (int i = 2; i <= 30; ++i) {
        clock.Advance(std::uint32_t(i));
        module.DrawFrame(gl);
    }
    // Intervals 12..30 ms: their sum is 399 ms.
    EXPECT_DOUBLE_EQ(module.FramePeriod(), 0.021);
}

TEST_F(PlayerFixture, PlayingTwiceDoesNotRestartTheClock) {
    player.SetTempo(1.0);
    player.Play(1);
    clock.Advance(40);
    module.DrawFrame(gl);
    clock.Advance(10);
    // Comes in the middle of a 20 ms interval. The frame period is then (40 + 20) / 2 = 30 ms and
    // the song is at 60 ms; a restarted clock would give 25 ms and 50 ms.
    player.Play(1);
    clock.Advance(10);
    module.DrawFrame(gl);
    EXPECT_DOUBLE_EQ(module.FramePeriod(), 0.030);
    EXPECT_DOUBLE_EQ(module.SongTime(), 0.060);
}

TEST_F(PlayerFixture, SeekingCountsFromTheStartTheCurrentTimeOrTheEnd) {
    AddTrack();
    FakeClip a("A");
    track->InsertArrangeObj(&a, 60.0, 4.0, 0.0);
    struct Case {
        double time;
        int method;
        double expected;
    };
    // The rows build on each other: 10, then 10 + 2.5, then 4 beats back from the clip's end at
    // 64. Method 3 is none of the three and leaves the position at 60, ignoring the 99.
    const Case cases[] = {{10.0, MM_BEGIN, 10.0}, {2.5, MM_CURRENT, 12.5}, {-4.0, MM_END, 60.0}, {99.0, 3, 60.0}};
    for (const Case& c : cases) {
        player.Seek(c.time, MOVEMETHOD(c.method));
        EXPECT_DOUBLE_EQ(player.GetPosition(), c.expected) << c.method;
    }
}

TEST_F(PlayerFixture, StoppingStopsTheActiveClipsEvenWhenNotPlaying) {
    AddTrack();
    FakeClip a("A");
    track->InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    // Drawing starts the clip under the current position, beat 0, though Play was never called;
    // this is what Play(0) then has to stop.
    module.DrawFrame(gl);
    ASSERT_EQ(a.activated, 1);
    player.Play(0);
    EXPECT_EQ(a.deactivated, 1);
    EXPECT_FALSE(module.IsPlaying());
}

TEST_F(PlayerFixture, APreviewOfABackgroundShowsTheLogo) {
    module.RealizeParam();  // no file: the logo keeps the default picture
    AddTrack();
    FakeClip sky("sky", KvId::Skybox), ship("ship");
    player.SetTempo(2.0);
    // The preview runs on its own time without Play: 1000 ms at tempo 2.0 draws the clip at beat
    // 2. It draws the clip without activating it, so the activation count stays at 0.
    player.Preview(nullptr, &sky);
    clock.Advance(1000);
    module.DrawFrame(gl);
    EXPECT_EQ(sky.drawn, 1);
    EXPECT_DOUBLE_EQ(sky.lastTime, 2.0);
    EXPECT_TRUE(gl.Has("Vertex3d -60 -60 0"));
    EXPECT_EQ(sky.activated, 0);

    // Without this the logo's corner from the first preview would still be found, and the check
    // that an object's preview draws no logo would fail.
    gl.calls.clear();
    player.Preview(nullptr, &ship);
    module.DrawFrame(gl);
    EXPECT_EQ(ship.drawn, 1);
    EXPECT_EQ(ship.blended, 1);
    EXPECT_FALSE(gl.Has("Vertex3d -60 -60 0"));
    player.Play(1);  // ends the preview
    module.DrawFrame(gl);
    EXPECT_EQ(ship.drawn, 1);
}

TEST_F(PlayerFixture, TimeFromTheClockThreadWhileFramesDraw) {
    AddTrack();
    FakeClip a("A"), b("B");
    track->InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track->InsertArrangeObj(&b, 4.0, 4.0, 0.0);
    player.UseOwnClock(0);
    player.Play(1);
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        // Times run from 0.0 to 7.9 in steps of 0.1 and jump back to 0, so the song keeps crossing
        // from A to B and back while frames are drawn.
        for (int i = 0; !stop; ++i) player.TimeIs(double(i % 80) * 0.1);
    });
    for (int i = 0; i < 2000; ++i) module.DrawFrame(gl);
    stop = true;
    // Joined before the counts are read and before the locals it holds by reference go away.
    engine.join();
    EXPECT_GT(a.drawn + b.drawn, 0);
    // Every clip that was started was stopped before the other started.
    EXPECT_LE(std::abs((a.activated - a.deactivated) + (b.activated - b.deactivated)), 1);
}

}  // namespace
}  // namespace kv::animator
