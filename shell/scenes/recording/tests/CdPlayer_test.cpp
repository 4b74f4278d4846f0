// The CD player over a fake drive (a tray, a disc that is in or out, a list
// of track starts), and once over the real drive on a generated image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "shell/scenes/recording/CdDriveControl.h"
#include "shell/scenes/recording/kv_cdPlayer.h"
#include "testing/CdImage.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {

class FakeCdDrive : public CdControl {
public:
    bool trayOpen = false;
    bool discInTray = false;  // a disc lies in the tray; it counts once the tray is closed
    std::vector<int64_t> starts;
    int64_t length = 0;
    std::vector<std::string> calls;

    bool MediaPresent() override { return discInTray && !trayOpen; }
    int32_t TrackCount() override { return MediaPresent() ? int32_t(starts.size()) : 0; }
    int64_t TrackStartMs(int32_t t) override { return t >= 1 && t <= TrackCount() ? starts[std::size_t(t - 1)] : 0; }
    int64_t DiscLengthMs() override { return MediaPresent() ? length : 0; }
    bool OpenTray() override {
        calls.push_back("open");
        trayOpen = true;
        return true;
    }
    bool CloseTray() override {
        calls.push_back("close");
        trayOpen = false;
        return true;
    }
    void Play(int64_t ms) override { calls.push_back("play " + std::to_string(ms)); }
    void Pause() override { calls.push_back("pause"); }
    void Stop() override { calls.push_back("stop"); }
    void Seek(int64_t ms) override { calls.push_back("seek " + std::to_string(ms)); }
    int64_t PositionMs() override { return 0; }
    bool TakeEnded() override { return false; }
};

TEST(CdPlayer, EjectTogglesTheTrayAndLeavesItClosedWhenStillNoDiscIsThere) {
    FakeCdDrive drive;
    kv_cdPlayer player(drive);
    // Closed, no disc: opens.
    EXPECT_EQ(player.EjectCD(), CdAfterEject::Nothing);
    EXPECT_TRUE(drive.trayOpen);
    EXPECT_TRUE(player.trayOpened);
    // Again, still no disc: closes and stays closed.
    EXPECT_EQ(player.EjectCD(), CdAfterEject::Nothing);
    EXPECT_FALSE(drive.trayOpen);
    EXPECT_FALSE(player.trayOpened);
    EXPECT_EQ(drive.calls, (std::vector<std::string>{"close", "open", "close"}));
    // Open, a disc put in, eject: closes and the list is filled.
    player.EjectCD();
    drive.discInTray = true;
    EXPECT_EQ(player.EjectCD(), CdAfterEject::FillTitleList);
    EXPECT_FALSE(drive.trayOpen);
    // With the disc in: opens.
    EXPECT_EQ(player.EjectCD(), CdAfterEject::Nothing);
    EXPECT_TRUE(drive.trayOpen);
}

TEST(CdPlayer, PlayWithoutADiscOpensTheTrayAndAsksForOne) {
    FakeCdDrive drive;
    kv_cdPlayer player(drive);
    EXPECT_EQ(player.EjectCDb4Play(), CdAfterEject::AskForDisc);
    EXPECT_TRUE(drive.trayOpen);
    drive.discInTray = true;
    EXPECT_EQ(player.EjectCDb4Play_Answer(2), CdAfterEject::Nothing);
    EXPECT_TRUE(drive.trayOpen);
    EXPECT_EQ(player.EjectCDb4Play_Answer(1), CdAfterEject::FillTitleList);
    EXPECT_FALSE(drive.trayOpen);
    EXPECT_EQ(player.EjectCDb4Play(), CdAfterEject::FillTitleList);
}

TEST(CdPlayer, TheTitlesTimesComeFromTheTrackStartsAndTheLastEndsWithTheDisc) {
    FakeCdDrive drive;
    drive.discInTray = true;
    for (int t = 0; t < 9; ++t) drive.starts.push_back(2000 + t * 160000);
    drive.length = 2000 + 9 * 160000 - 40000;
    kv_cdPlayer player(drive);
    EXPECT_EQ(player.GetTrackNumber(), 9);
    const struct {
        int32_t sel;
        double length;
        int32_t offset;
    } cases[] = {{1, 160000, 2000}, {5, 160000, 642000}, {9, 120000, 1282000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sel);
        CdTitle title;
        title.selTitel = c.sel;
        title.playPosTitel = 500;
        player.OpenTitel(title);
        EXPECT_EQ(title.playLength, c.length);
        EXPECT_EQ(title.offsetTitel, c.offset);
        EXPECT_EQ(title.playPosCD, c.offset + 500);
    }
    // A 160 s title winds one per mille a step: 25 per mille a second at a step each 40 ms.
    CdTitle title;
    player.OpenTitel(title);
    EXPECT_DOUBLE_EQ(title.wength, 1.0);
    // A title beyond the disc keeps its length.
    title.selTitel = 10;
    title.playLength = 1234;
    player.OpenTitel(title);
    EXPECT_EQ(title.playLength, 1234);
}

TEST(CdPlayer, TheOperationsReachTheDrive) {
    FakeCdDrive drive;
    kv_cdPlayer player(drive);
    player.PlayFromPosition(2500);
    player.PauseCD();
    player.SeekToPosition(300);
    player.PlayCD();
    player.StopCD();
    player.CloseCD();
    EXPECT_EQ(drive.calls, (std::vector<std::string>{"play 2500", "pause", "seek 300", "play 0", "stop", "seek 0"}));
    EXPECT_EQ(player.GetTrackNumber(), 0);
    EXPECT_FALSE(player.CDIsReady());
}

TEST(CdPlayer, TheRealDriveListsTheImagesTracksAndPlaysThem) {
    const kv::test::TempFolder dir("kvcdplayer");
    const std::string cue = kv::test::WriteCdImage(dir.Path().string() + "/disc", {{220, 150}, {440, 150}, {880, 150}});
    kv::sound::NullSoundDevice device;
    CdDriveControl control(cue, &device);
    kv_cdPlayer player(control);
    ASSERT_TRUE(player.CDIsReady());
    EXPECT_EQ(player.GetTrackNumber(), 3);
    CdTitle title;
    title.selTitel = 2;
    player.OpenTitel(title);
    EXPECT_EQ(title.offsetTitel, 2000);
    EXPECT_EQ(title.playLength, 2000);
    player.PlayFromPosition(title.offsetTitel);
    device.Advance(kv::mci::CdPlayback::kBlockFrames * 4);
    EXPECT_GE(player.GetCDPosition(), 2000);
    EXPECT_EQ(player.GetCurrentTrack(), 2);
    player.StopCD();
    EXPECT_FALSE(device.TakeCaptured().empty());
}

}  // namespace
}  // namespace kv::shell::test
