/*
 * Plays real files through FilePlayer into a NullSoundDevice and compares what the device
 * received. Advance moves the device's time by a number of frames, and TakeCaptured hands over the
 * samples played since it was last called, so tests discard old samples before checking new ones.
 * The player's feeder runs on its own thread, one block behind in its reports, which is why the
 * checks of position and end advance some blocks further than the sound lasts.
 */
#include "platform/player/FilePlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "testing/FileBytes.h"
#include "testing/LameMp3.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::player {
namespace {

using sound::NullSoundDevice;

// The size counts samples, so a stereo frame takes two.
std::vector<std::int16_t> Constant(int frames, int channels, std::int16_t value) {
    return std::vector<std::int16_t>(std::size_t(frames) * std::size_t(channels), value);
}

// Writes the same value to each channel of a frame, which lets the MP3 test compare left with
// right.
std::vector<std::int16_t> Sine(int frames, int channels, int rate, double hz) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<std::int16_t>(10000 * std::sin(2 * M_PI * hz * i / rate)));
    return s;
}

class FilePlayerTest : public ::testing::Test {
protected:
    test::TempFolder dir_{"kv-player"};
    // The players are local to the test bodies, so they stop and release their outputs before the
    // device goes.
    NullSoundDevice device_;
};

TEST_F(FilePlayerTest, PlaysAStereoWavAsItIsThenSilence) {
    std::vector<std::int16_t> samples;
    // 3000 stereo frames as one ramp across both channels: left and right differ, so swapped or
    // doubled channels would show. The sound ends inside the second block, after 2048 + 952
    // frames.
    for (int i = 0; i < 2 * 3000; ++i) samples.push_back(static_cast<std::int16_t>(i % 2000 - 1000));
    const std::string path = dir_.File("loop.wav");
    kv::test::WriteWav(path, samples, 2);
    FilePlayer player(&device_);
    ASSERT_EQ(player.Play(path), PlayStatus::Ok);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.File(), path);
    device_.Advance(3000);
    EXPECT_EQ(device_.TakeCaptured(), samples);
    // Three blocks on, the device has waited for a block handed over after
    // the one with the end was played.
    device_.Advance(3 * FilePlayer::kBlockFrames);
    const auto after = device_.TakeCaptured();
    // The rest of the end's block and the blocks after it have to be silence, not leftovers of
    // earlier sound.
    EXPECT_EQ(after, Constant(3 * FilePlayer::kBlockFrames, 2, 0));
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(FilePlayerTest, LengthAndPositionFollowWhatTheDevicePlayed) {
    const std::string path = dir_.File("take.wav");
    // 5000 frames fill two blocks of 2048 and 904 frames of a third.
    kv::test::WriteWav(path, Constant(5000, 1, 300), 1);
    FilePlayer player(&device_);
    EXPECT_EQ(player.LengthFrames(), 0);
    ASSERT_EQ(player.Play(path), PlayStatus::Ok);
    // Known from the file at once, before the device has played anything.
    EXPECT_EQ(player.LengthFrames(), 5000);
    EXPECT_EQ(player.PositionFrames(), 0);
    // A block played counts once the feeder has it back: the third block
    // waits for that.
    for (int i = 0; i < 3; ++i) device_.Advance(FilePlayer::kBlockFrames);
    EXPECT_GE(player.PositionFrames(), FilePlayer::kBlockFrames);
    EXPECT_LE(player.PositionFrames(), 5000);
    device_.Advance(3 * FilePlayer::kBlockFrames);
    EXPECT_FALSE(player.IsPlaying());
    // The last block counts only its 904 sound frames, so the position stops at 5000 and not at
    // three full blocks, 6144.
    EXPECT_EQ(player.PositionFrames(), 5000);
    EXPECT_EQ(player.LengthFrames(), 5000);
    player.Stop();
    // Stop clears the length and the position, while reaching the end keeps both.
    EXPECT_EQ(player.LengthFrames(), 0);
    EXPECT_EQ(player.PositionFrames(), 0);
}

TEST_F(FilePlayerTest, MonoAtHalfTheRateComesOutAsStereoAt44100) {
    // 22050 Hz mono: every input frame becomes two output frames on both sides.
    std::vector<std::int16_t> mono;
    // Steps of 10 leave a whole number halfway between neighbours, so the interpolated values can
    // be compared exactly.
    for (int i = 0; i < 1000; ++i) mono.push_back(static_cast<std::int16_t>(i * 10));
    const auto bytes = kv::test::WavBytes()
                           .Riff()
                           .Fmt(1, 1, 22050, 16, 2)
                           .Id("data")
                           .U32(std::uint32_t(mono.size() * 2))
                           .Samples(mono)
                           .Done();
    const std::string path = dir_.File("half.wav");
    kv::test::WriteFileBytes(path, bytes);
    FilePlayer player(&device_);
    ASSERT_EQ(player.Play(path), PlayStatus::Ok);
    // 1000 input frames at half the rate last exactly 2000 output frames.
    device_.Advance(2000);
    const auto played = device_.TakeCaptured();
    ASSERT_EQ(played.size(), 4000u);
    // Frame 1999 is left out: the last input frame has no next one, so it repeats 9990 instead of
    // lying halfway to another value.
    for (int i = 0; i < 1999; ++i) {
        ASSERT_EQ(played[2 * i], played[2 * i + 1]) << i;
        // Even frames are the input's, odd frames lie halfway to the next one.
        const int expected = i % 2 == 0 ? (i / 2) * 10 : (i / 2) * 10 + 5;
        // Frame 3, for example, lies between inputs 10 and 20 and must be 15.
        ASSERT_EQ(played[2 * i], expected) << i;
    }
}

TEST_F(FilePlayerTest, StopSilencesAndReleasesOnlyThisPlayersOutput) {
    const std::string a = dir_.File("a.wav"), b = dir_.File("b.wav");
    kv::test::WriteWav(a, Constant(44100, 2, 100), 2);
    kv::test::WriteWav(b, Constant(44100, 2, -200), 2);
    // Both players share one device but have an output each.
    FilePlayer first(&device_), second(&device_);
    ASSERT_EQ(first.Play(a), PlayStatus::Ok);
    ASSERT_EQ(second.Play(b), PlayStatus::Ok);
    device_.Advance(500);
    auto both = device_.TakeCaptured();
    // Two outputs, two channels and 500 frames: each output's samples are captured separately, not
    // mixed.
    ASSERT_EQ(both.size(), 2u * 2 * 500);
    first.Stop();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(first.File(), "");
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(device_.OutputsAlive(), 1);
    device_.Advance(500);
    // Only the second player's value may be left, without a gap or a trace of the first.
    EXPECT_EQ(device_.TakeCaptured(), Constant(500, 2, -200));
    // A second Stop, and a Stop of a player that never played, do nothing.
    first.Stop();
    FilePlayer idle(&device_);
    idle.Stop();
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(FilePlayerTest, PlayReplacesTheFileThatIsPlaying) {
    const std::string a = dir_.File("a.wav"), b = dir_.File("b.wav");
    kv::test::WriteWav(a, Constant(44100, 2, 100), 2);
    // The second file is mono with another value, so old samples or a wrong channel count would be
    // noticed.
    kv::test::WriteWav(b, Constant(44100, 1, -200), 1);
    FilePlayer player(&device_);
    ASSERT_EQ(player.Play(a), PlayStatus::Ok);
    device_.Advance(1000);
    device_.TakeCaptured();
    ASSERT_EQ(player.Play(b), PlayStatus::Ok);
    EXPECT_EQ(player.File(), b);
    // The first file's output must be gone, not merely silent.
    EXPECT_EQ(device_.OutputsAlive(), 1);
    device_.Advance(1000);
    // The new sound starts with its first frame; nothing still queued from the old file may come
    // before it.
    EXPECT_EQ(device_.TakeCaptured(), Constant(1000, 2, -200));
}

TEST_F(FilePlayerTest, AFileItCannotPlayIsReportedAndWhatPlaysGoesOn) {
    const std::string good = dir_.File("good.wav");
    kv::test::WriteWav(good, Constant(44100, 2, 7), 2);
    kv::test::WriteFileBytes(dir_.File("text.mp3"), {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    // Too short for a WAV header, so it goes to the MPEG decoder, which finds no frame in it.
    kv::test::WriteFileBytes(dir_.File("empty.wav"), {});
    // This file and the next two are proper RIFF files with one thing wrong each: 8-bit samples,
    // float samples, and no format chunk.
    kv::test::WriteFileBytes(dir_.File("eightbit.wav"),
                             kv::test::WavBytes().Riff().Fmt(1, 1, 44100, 8, 1).Id("data").U32(4).Raw(4, 128).Done());
    kv::test::WriteFileBytes(dir_.File("float.wav"),
                             kv::test::WavBytes().Riff().Fmt(3, 2, 44100, 32, 8).Id("data").U32(8).Raw(8).Done());
    kv::test::WriteFileBytes(dir_.File("nofmt.wav"), kv::test::WavBytes().Riff().Id("data").U32(4).Raw(4).Done());
    std::vector<std::uint8_t> noise;
    // A fixed formula gives the same bytes on each run. They stay below 251, so the 0xFF byte that
    // starts an MPEG frame never occurs.
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<std::uint8_t>((i * 7919 + 13) % 251));
    kv::test::WriteFileBytes(dir_.File("noise.mp3"), noise);
    const struct {
        const char* name;
        PlayStatus expected;
    } cases[] = {
        {"missing.wav", PlayStatus::CannotOpen}, {"text.mp3", PlayStatus::NotDecodable},
        {"empty.wav", PlayStatus::NotDecodable}, {"eightbit.wav", PlayStatus::NotDecodable},
        {"float.wav", PlayStatus::NotDecodable}, {"nofmt.wav", PlayStatus::NotDecodable},
        {"noise.mp3", PlayStatus::NotDecodable}, {"", PlayStatus::CannotOpen},
    };
    FilePlayer player(&device_);
    ASSERT_EQ(player.Play(good), PlayStatus::Ok);
    for (const auto& c : cases) {
        std::string why;
        // An empty name is passed on as an empty path; joined to the folder it would test
        // something else.
        EXPECT_EQ(player.Play(c.name[0] ? dir_.File(c.name) : std::string(), &why), c.expected) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        // Checked after each failure, since Play must open the new file before it touches the one
        // playing.
        EXPECT_TRUE(player.IsPlaying()) << c.name;
        EXPECT_EQ(player.File(), good) << c.name;
    }
    device_.TakeCaptured();
    device_.Advance(100);
    // The good file is still heard unchanged after all the failures.
    EXPECT_EQ(device_.TakeCaptured(), Constant(100, 2, 7));
    // A folder is no file either.
    EXPECT_EQ(player.Play(dir_.Path().string()), PlayStatus::CannotOpen);
}

TEST_F(FilePlayerTest, PlaysAnMp3MadeWithLameMonoOrStereoAtAnyRate) {
    // Covers no conversion, mono doubled, a lower rate raised and a higher rate lowered.
    const struct { int channels, rate; } cases[] = {{2, 44100}, {1, 44100}, {1, 22050}, {2, 48000}};
    for (const auto& c : cases) {
        // Half a second at the file's own rate, which must become about 22050 frames at 44100 Hz
        // whatever that rate is.
        const int frames = c.rate / 2;  // half a second
        const std::string path = dir_.File("tone" + std::to_string(c.channels) + "_" + std::to_string(c.rate) + ".mp3");
        kv::test::WriteMp3(path, Sine(frames, c.channels, c.rate, 441), c.channels, c.rate);
        FilePlayer player(&device_);
        ASSERT_EQ(player.Play(path), PlayStatus::Ok) << path;
        // A full second, so that the end of the sound and the silence after it are captured too.
        device_.Advance(44100);
        const auto played = device_.TakeCaptured();
        ASSERT_EQ(played.size(), 2u * 44100);
        // Half a second of sound, then silence: measure the loud part.
        double energy = 0;
        int lastLoud = 0;
        for (int i = 0; i < 44100; ++i) {
            energy += double(played[2 * i]) * played[2 * i];
            // The last frame above 1000 marks where the tone ends; the threshold passes over faint
            // remains of the encoding.
            if (std::abs(played[2 * i]) > 1000) lastLoud = i;
            // MP3 is lossy, so the two sides may differ slightly even though they were written
            // equal.
            ASSERT_NEAR(played[2 * i], played[2 * i + 1], 64) << path << " frame " << i;
        }
        // The margin allows for the padding that MP3 encoding adds around the sound. A rate that
        // was not converted would miss it: 48000 Hz input would end near 24000 only by chance
        // within reach, 22050 Hz input near 11025 and far outside.
        EXPECT_NEAR(lastLoud, 22050, 2500) << path;
        EXPECT_GT(std::sqrt(energy / 22050), 5000) << path;  // a 10000 peak sine has an RMS of 7071
        // The second half of the advance is longer than the blocks the feeder needs to report the
        // end.
        EXPECT_FALSE(player.IsPlaying()) << path;
    }
}

}  // namespace
}  // namespace kv::player
