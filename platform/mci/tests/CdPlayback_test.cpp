/*
 * Plays a generated disc image through a sound device that the tests advance by hand, then checks
 * what was heard, the reported position and how playback ended. Each track carries its own tone,
 * so the frequency measured in the captured samples tells which part of the disc was playing. At
 * 75 sectors a second the tracks start at 0, 2000 and 4000 ms, and the disc ends at 5000 ms.
 * Captured samples are taken out before a new measurement wherever earlier blocks would mix into
 * it.
 */
#include "platform/mci/CdPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "testing/CdImage.h"
#include "testing/TempFolder.h"
#include "testing/ToneMeasure.h"

using kv::mci::CdDrive;
using kv::mci::CdEnd;
using kv::mci::CdPlayback;

namespace {

using kv::test::ToneHertz;
int Peak(const std::vector<std::int16_t>& samples) { return kv::test::PeakOf(samples); }

// Polls for a state the reader thread reaches; the bound only stops a hang.
bool Eventually(const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done()) {
        // One last check at the bound, so a state reached during the final sleep still counts.
        if (std::chrono::steady_clock::now() > bound) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Member order matters: the image needs the folder, the drive needs the cue, and playback needs
// the drive and the device. Destruction runs backwards, so playback goes first, while the drive
// and the device still exist.
struct PlaybackRig {
    kv::test::TempFolder dir{"kvcdplay"};
    std::string cue = kv::test::WriteCdImage(dir.Path().string() + "/tones", {{220, 150}, {440, 150}, {880, 75}});
    CdDrive drive{cue};
    kv::sound::NullSoundDevice device;
    CdPlayback playback{drive, device};

    // Plays block after block until playback ends by itself.
    bool PlayOut() {
        // Each poll that finds playback running moves the device one block on, so the wait itself
        // drives playback to its end.
        return Eventually([&] {
            if (!playback.IsPlaying()) return true;
            device.Advance(CdPlayback::kBlockFrames);
            return false;
        });
    }
};

constexpr int kBlock = CdPlayback::kBlockFrames;

TEST(CdPlayback, PlaysATrackFromItsStartAndCountsWhatWasPlayed) {
    PlaybackRig rig;
    rig.playback.Play(2000);
    rig.device.Advance(kBlock * 10);
    const std::vector<std::int16_t> played = rig.device.TakeCaptured();
    // Ten blocks of stereo, hence two samples for each frame.
    ASSERT_EQ(played.size(), std::size_t(kBlock) * 10 * 2);
    EXPECT_NEAR(ToneHertz(played, 2), 440.0, 440.0 * 0.02);
    // Played so far: ten blocks, less at most the two the output holds.
    const int64_t position = rig.playback.PositionMs();
    EXPECT_GE(position, 2000 + int64_t(kBlock) * 8 * 1000 / 44100);
    EXPECT_LE(position, 2000 + int64_t(kBlock) * 10 * 1000 / 44100 + 1);
    EXPECT_TRUE(rig.playback.IsPlaying());
}

TEST(CdPlayback, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    PlaybackRig rig;
    rig.playback.Play(0);
    rig.device.Advance(kBlock * 6);
    rig.playback.Pause();
    const int64_t held = rig.playback.PositionMs();
    EXPECT_TRUE(rig.playback.IsPaused());
    EXPECT_GT(held, 0);
    // Drops what was heard before the pause, so the peak below covers only the four paused blocks.
    rig.device.TakeCaptured();
    rig.device.Advance(kBlock * 4);  // nothing plays while paused
    EXPECT_EQ(Peak(rig.device.TakeCaptured()), 0);
    EXPECT_EQ(rig.playback.PositionMs(), held);
    rig.playback.Resume();
    rig.device.Advance(kBlock * 4);
    EXPECT_NEAR(ToneHertz(rig.device.TakeCaptured(), 2), 220.0, 220.0 * 0.02);
    EXPECT_GT(rig.playback.PositionMs(), held);
}

TEST(CdPlayback, SeekingMovesARunningPlaybackAndStopEndsIt) {
    PlaybackRig rig;
    rig.playback.Play(0);
    rig.device.Advance(kBlock * 2);
    rig.playback.Play(4000);
    // Drops the two blocks of 220 Hz, which would spoil the measurement of the 880 Hz track.
    rig.device.TakeCaptured();
    rig.device.Advance(kBlock * 4);
    EXPECT_NEAR(ToneHertz(rig.device.TakeCaptured(), 2), 880.0, 880.0 * 0.02);
    EXPECT_GE(rig.playback.PositionMs(), 4000);
    // A seek holds at the new place until playback resumes there.
    rig.playback.Seek(2500);
    EXPECT_FALSE(rig.playback.IsPlaying());
    // 2500 ms falls at sector 187.5; the position is that of sector 187, and 187 * 1000 / 75 gives
    // 2493.
    EXPECT_EQ(rig.playback.PositionMs(), 2493);  // the sector's start
    rig.playback.Resume();
    rig.device.TakeCaptured();
    rig.device.Advance(kBlock * 4);
    EXPECT_NEAR(ToneHertz(rig.device.TakeCaptured(), 2), 440.0, 440.0 * 0.02);
    rig.playback.Stop();
    EXPECT_FALSE(rig.playback.IsPlaying());
    // A stop the caller asked for leaves no end to take, unlike a disc that runs out.
    EXPECT_FALSE(rig.playback.TakeEnd());
}

TEST(CdPlayback, TheDiscsEndAndADiscTakenOutEndPlayback) {
    {
        PlaybackRig rig;
        rig.playback.Play(4900);  // 7 sectors before the lead-out
        ASSERT_TRUE(rig.PlayOut());
        EXPECT_EQ(rig.playback.TakeEnd(), CdEnd::DiscEnd);
        // The first call took the end away, so a second finds nothing.
        EXPECT_FALSE(rig.playback.TakeEnd());
    }
    {
        PlaybackRig rig;
        rig.playback.Play(0);
        rig.device.Advance(kBlock * 2);
        std::filesystem::remove(rig.cue);
        ASSERT_TRUE(rig.PlayOut());
        EXPECT_EQ(rig.playback.TakeEnd(), CdEnd::Failed);
    }
}

TEST(CdPlayback, TheRecorderHearsTheDiscInMonoAtTheLinesGain) {
    PlaybackRig rig;
    kv::sound::CaptureRing ring;
    std::string error;
    ASSERT_TRUE(rig.playback.Capture().Start(ring, error));
    rig.playback.SetCaptureGain(0.5f);
    rig.playback.Play(2000);
    rig.device.Advance(kBlock * 8);
    rig.playback.Stop();
    rig.playback.Capture().Stop();
    std::vector<std::int16_t> mono;
    // Slots are read in order up to the first one that is not done.
    for (int slot = 0; slot < kv::sound::CaptureRing::kBlocks && ring.Done(slot); ++slot) {
        const auto bytes = ring.Recorded(slot);
        // Two bytes make a sample, low byte first: 0x34, 0x12 becomes 0x1234.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            mono.push_back(std::int16_t(bytes[i] | (bytes[i + 1] << 8)));
    }
    ASSERT_GE(mono.size(), std::size_t(kBlock) * 8);
    EXPECT_NEAR(ToneHertz(mono, 1), 440.0, 440.0 * 0.02);
    // Half gain halves the tone's peak of 16383 to 8191, give or take 200.
    EXPECT_NEAR(Peak(mono), 16383 / 2, 200);
    EXPECT_FALSE(rig.playback.Capture().Position());
}

}  // namespace
