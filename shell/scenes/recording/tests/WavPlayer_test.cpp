// The wave player over a null sound device whose clock the test drives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "shell/scenes/recording/kv_WavPlayer.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::shell {
namespace {

// The player keeps a pointer to the device, so the device is declared first and outlives it.
struct WavPlayerTest : ::testing::Test {
    kv::test::TempFolder dir{"kv-wavplayer"};
    kv::sound::NullSoundDevice device;
    kv_WavPlayer player{&device};
    int ends = 0;
};

TEST_F(WavPlayerTest, AWholeFileEndsOnceAtItsLength) {
    const std::string path = dir.File("RecordTemp.wav");
    kv::test::WriteWav(path, std::vector<std::int16_t>(4410, 1000), 1);
    player.SetEndHandler([this] {
        // The handler stops the player from inside OnTimer, so OnTimer must cope with the player
        // being stopped while it runs.
        ++ends;
        player.PlayerStop();
    });
    ASSERT_TRUE(player.PlayerStart(path));
    EXPECT_TRUE(player.isPlaying);
    // 4410 samples at 44100 per second last 100 ms.
    EXPECT_EQ(player.LengthMs(), 100);
    // The device has not moved yet, so this poll must not report an end.
    player.OnTimer();
    EXPECT_EQ(ends, 0);
    // Polls while the device plays the file and some silence after it.
    for (int i = 0; i < 8; ++i) {
        device.Advance(kv::player::FilePlayer::kBlockFrames);
        player.OnTimer();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying);
    // The position stays at the file's length, although the device has run on into silence.
    EXPECT_EQ(player.PositionMs(), 100);
}

TEST_F(WavPlayerTest, WithoutAnEndHandlerItStopsItself) {
    const std::string path = dir.File("short.wav");
    kv::test::WriteWav(path, std::vector<std::int16_t>(100, 5), 1);
    ASSERT_TRUE(player.PlayerStart(path));
    // The loop leaves as soon as the player stops, and the limit of six blocks keeps a player that
    // never stops from hanging the test.
    for (int i = 0; i < 6 && player.isPlaying; ++i) {
        device.Advance(kv::player::FilePlayer::kBlockFrames);
        player.OnTimer();
    }
    EXPECT_FALSE(player.isPlaying);
}

TEST_F(WavPlayerTest, AFileThatDoesNotOpenLeavesItStopped) {
    player.SetEndHandler([this] { ++ends; });
    EXPECT_FALSE(player.PlayerStart(dir.File("missing.wav")));
    EXPECT_FALSE(player.isPlaying);
    // A failed start leaves nothing to finish, so polling does not call the end handler.
    player.OnTimer();
    EXPECT_EQ(ends, 0);
    // Stopping twice does nothing more.
    player.PlayerStop();
    player.PlayerStop();
    EXPECT_FALSE(player.isPlaying);
}

}  // namespace
}  // namespace kv::shell
