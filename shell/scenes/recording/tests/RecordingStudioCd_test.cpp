// The recording studio's audio CD half over a scripted drive: the title
// list, the transport, winding, the tray and the main loop's follow-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// A drive whose disc, tray and position the test sets.
class ScriptedCdDrive : public CdControl {
public:
    // A disc can be seen only while the tray is closed and the track list is not empty; clearing
    // starts therefore acts like taking the disc out.
    bool trayOpen = false;
    bool discInTray = true;
    std::vector<int64_t> starts;
    int64_t length = 0;
    int64_t position = 0;
    bool ended = false;
    Lines calls;

    // Tracks of the given lengths in seconds, the first at 2 s.
    void Disc(const std::vector<int>& seconds) {
        starts.clear();
        int64_t at = 2000;
        for (int s : seconds) {
            starts.push_back(at);
            at += int64_t(s) * 1000;
        }
        // The end of the last track is the disc's length, the two seconds at the front included:
        // {160, 160, 160} gives starts 2000, 162000 and 322000 and a length of 482000.
        length = at;
    }
    bool MediaPresent() override { return discInTray && !trayOpen && !starts.empty(); }
    int32_t TrackCount() override { return MediaPresent() ? int32_t(starts.size()) : 0; }
    int64_t TrackStartMs(int32_t t) override { return t >= 1 && t <= TrackCount() ? starts[size_t(t - 1)] : 0; }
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
    // The position jumps to the place played from and then stands still; a test moves it by hand
    // to let time pass on the disc.
    void Play(int64_t ms) override {
        calls.push_back("play " + std::to_string(ms));
        position = ms;
    }
    void Pause() override { calls.push_back("pause"); }
    void Stop() override { calls.push_back("stop"); }
    void Seek(int64_t ms) override {
        calls.push_back("seek " + std::to_string(ms));
        position = ms;
    }
    int64_t PositionMs() override { return position; }
    // Reports an end once and clears it, so one error ends playback one time.
    bool TakeEnded() override { return std::exchange(ended, false); }
};

// Recording tools that do nothing but log the mixer and input calls, the two the CD half is
// checked by.
class QuietTools : public RecordingTools {
public:
    Lines calls;
    int32_t StartInput() override { return 0; }
    std::string InputError() override { return {}; }
    int32_t InputPeek() override { return 0; }
    int32_t StartRecord(const std::string&, int32_t) override { return 0; }
    int32_t UpdateRecordTime(float) override { return 0; }
    int32_t StopRecord() override { return 0; }
    int32_t StopInput() override { return 0; }
    int32_t MixerInput(int32_t level, int32_t flags) override {
        calls.push_back("MixerInput " + std::to_string(level) + " " + std::to_string(flags));
        // The two levels differ so that a mix-up of the inputs shows: half the range for flags 2,
        // which appears as 500 on the volume bar in CD mode, and a quarter otherwise.
        return flags == 2 ? 65536 / 2 : 65536 / 4;
    }
    int32_t SelectInput(int32_t source) override {
        calls.push_back("SelectInput " + std::to_string(source));
        return 0;
    }
};

// Satisfies the studio's constructor; the CD tests keep no takes.
class QuietKeeper : public TakeKeeper {
public:
    int32_t InsertSample(const std::string&) override { return 0; }
    void PlaceClip(int32_t, int32_t, float) override {}
    void ShowWave(const std::string&) override {}
};

// Wires a studio to fakes and feeds the engine's changes back as commands. The studio and the
// organizer are declared after what they are built from, so they are destroyed before it.
struct CdStudioRig {
    kv::test::TempFolder dir{"kv-cdstudio"};
    RecordingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    QuietTools tools;
    QuietKeeper keeper;
    ScriptedCdDrive drive;
    kv::sound::NullSoundDevice device;
    SceneModules modules;
    // Still null while the studio is built, because the organizer is made later; it is set before
    // the studio's init calls.
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<kv_RecordingStudio> studio;
    // The shell's time source reads this, so time moves only when a test moves it.
    uint32_t clock = 10000;

    CdStudioRig() {
        drive.Disc({160, 160, 160});
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        shell.quickTips = false;
        shell.UserDataFolder = dir.Path().string() + "/data";
        shell.now = [this] { return clock; };
        engine.texts["T_TRACK"] = "Track";
        engine.texts["T_NO_CD"] = "No CD";
        studio = std::make_unique<kv_RecordingStudio>(shell, organizerRef, modules, tools, keeper,
                                                      dir.File("RecordTemp.wav"), &device);
        studio->UseCdDrive([this]() -> CdControl* { return &drive; });
        modules.recordingStudio = studio.get();
        modules.cdPlayer = &studio->CdAnswers();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizer->actualScene = "RECORDINGSTUDIO";
        organizerRef = organizer.get();
        message->FirstInit();
        message->SecondInit();
        // Commanded changes reach the studio as the skin would send them.
        auto route = [this](const std::string& name) {
            // Only the studio's elements are sent on. The value is read from the engine, so a bar
            // command carries the place just set.
            if (name.rfind("RS_", 0) == 0) Command(name, int32_t(engine.scrollerValues[name]));
        };
        engine.onPush = route;
        engine.onState = route;
        engine.onScroller = route;
        engine.onList = route;
        studio->FirstInit();
        studio->SecondInit();
        // Setup makes calls of its own; clearing the logs leaves each test with what it caused.
        engine.calls.clear();
        tools.calls.clear();
        drive.calls.clear();
    }
    // Sends a command without touching the element's state, as bars, lists and the wind and eject
    // keys need.
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return studio->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    // Sets the state before the command, because the studio reads it to tell a press from a
    // release.
    int32_t Press(const std::string& name) {
        engine.states[name] = "active";
        return Command(name);
    }
    // Clears the drive's log after the switch, so tests compare only the calls that follow.
    void CdMode() {
        Press("RS_GRABBING_ON");
        drive.calls.clear();
    }
    Lines Titles() { return engine.lists["RS_TITELLIST"].entries; }
    // The list counts from 0 and tracks from 1; the command makes the studio take over the
    // selection.
    void PickTrack(int32_t n) {
        engine.lists["RS_TITELLIST"].selected = n - 1;
        Command("RS_TITELLIST");
    }
    // One main-loop pass, time moved on first.
    void Pass(uint32_t ms = 0) {
        clock += ms;
        studio->CdPass();
    }
};

// Each case gets a fresh rig, so no list or flag carries over. The missing-disc entry counts as
// one title, which is why the count matches the list in the empty case as well.
TEST(RecordingStudioCd, CdModeListsTheDiscsTracksOrNoCd) {
    struct Case {
        std::vector<int> seconds;
        Lines titles;
    };
    const Case cases[] = {
        {{160, 160, 160}, {"Track 01", "Track 02", "Track 03"}},
        {{5, 5, 5, 5, 5, 5, 5, 5, 5},
         {"Track 01", "Track 02", "Track 03", "Track 04", "Track 05", "Track 06", "Track 07", "Track 08", "Track 09"}},
        {{}, {"No CD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        CdStudioRig rig;
        rig.drive.Disc(c.seconds);
        rig.CdMode();
        EXPECT_EQ(rig.Titles(), c.titles);
        EXPECT_TRUE(rig.studio->grabbing);
        // Only a missing disc leaves the retry pending.
        EXPECT_EQ(rig.studio->fillList, c.seconds.empty());
        EXPECT_EQ(rig.studio->title.numberOfTitel, int32_t(c.titles.size()));
        // The CD line is the input, at its own level.
        EXPECT_EQ(rig.tools.calls.front(), "SelectInput 1");
        EXPECT_EQ(rig.engine.scrollerValues["RS_VOLUME"], 500);
        EXPECT_EQ(rig.tools.calls.back(), "MixerInput 32767 3");
        // The calls come back in the order made, not in the order of the filter: the microphone's
        // controls are hidden before the CD keys appear.
        EXPECT_EQ(rig.engine.Only({"Visible RS_GRABBING_PLAY", "Visible RS_COUNTIN"}),
                  (Lines{"Visible RS_COUNTIN 0", "Visible RS_GRABBING_PLAY 1"}));
        // Back to the microphone: the list empties.
        rig.Press("RS_RECORDING_ON");
        EXPECT_TRUE(rig.Titles().empty());
        EXPECT_FALSE(rig.studio->grabbing);
        EXPECT_EQ(rig.tools.calls.back(), "MixerInput 16384 1");
    }
}

// The look at 10000 sets the next one for 12000, and the time must be past that, not equal to it.
// The passes at 11999 and 12000 therefore leave the list alone, and the one at 12001 fills it.
TEST(RecordingStudioCd, WithoutADiscTheListIsTriedAgainEveryTwoSeconds) {
    CdStudioRig rig;
    rig.drive.discInTray = false;
    rig.CdMode();
    EXPECT_EQ(rig.Titles(), Lines{"No CD"});
    rig.Pass();  // the first pass looks at once
    rig.Pass(1999);
    rig.drive.discInTray = true;
    rig.Pass(1);  // not yet: two seconds after the last look
    EXPECT_EQ(rig.Titles(), Lines{"No CD"});
    rig.Pass(1);
    EXPECT_EQ(rig.Titles(), (Lines{"Track 01", "Track 02", "Track 03"}));
    EXPECT_FALSE(rig.studio->fillList);
}

// Track 3 starts at 322000 and lasts 100 s, which keeps the bar's figures easy to follow: 25000 ms
// into it is 250 per mille.
TEST(RecordingStudioCd, ATrackPlaysShowsItsTimeAndStopsAtItsEnd) {
    CdStudioRig rig;
    rig.drive.Disc({160, 160, 100});
    rig.CdMode();
    rig.PickTrack(3);
    ASSERT_EQ(rig.Press("RS_GRABBING_PLAY"), 1);
    EXPECT_TRUE(rig.studio->grabPlay);
    EXPECT_EQ(rig.drive.calls, Lines{"play 322000"});
    // The last track ends with the disc.
    EXPECT_EQ(rig.studio->title.playLength, 100000);
    rig.drive.position = 322000 + 25000;
    rig.engine.calls.clear();
    rig.Pass(20);
    EXPECT_EQ(rig.engine.Only({"Text RS_PLAYTIME", "Scroller RS_PROGRESSBAR"}),
              (Lines{"Text RS_PLAYTIME '25.0 s'", "Scroller RS_PROGRESSBAR 250"}));
    // A drag of the bar moves playback there.
    rig.shell.mouseDown = true;
    rig.drive.calls.clear();
    rig.Command("RS_PROGRESSBAR", 500);
    // 500 per mille of 100000 ms is 50000, added to the start at 322000. The seek comes before the
    // play.
    EXPECT_EQ(rig.drive.calls, (Lines{"seek 372000", "play 372000"}));
    // One millisecond past the title's length; at exactly 100000 it would still count as playing.
    rig.drive.position = 322000 + 100001;
    rig.Pass(20);
    EXPECT_FALSE(rig.studio->grabPlay);
    EXPECT_EQ(rig.engine.states["RS_GRABBING_PLAY"], "passive");
}

TEST(RecordingStudioCd, PlayWhileTheTakePlaysBackStopsThatFirst) {
    CdStudioRig rig;
    rig.CdMode();
    // Set by hand instead of recording a take. The pushed stop key comes back through the rig's
    // routing and clears it.
    rig.studio->playing = true;
    rig.engine.calls.clear();
    rig.Press("RS_GRABBING_PLAY");
    EXPECT_EQ(rig.engine.Only({"Push"}), Lines{"Push RS_STOP"});
    EXPECT_FALSE(rig.studio->playing);
    EXPECT_TRUE(rig.studio->grabPlay);
}

// The tray is closed for a second look before it opens, and the play key must fall back because
// nothing plays.
TEST(RecordingStudioCd, PlayWithoutADiscOpensTheTrayAndAsksForOne) {
    CdStudioRig rig;
    rig.drive.discInTray = false;
    rig.CdMode();
    rig.Press("RS_GRABBING_PLAY");
    EXPECT_FALSE(rig.studio->grabPlay);
    EXPECT_EQ(rig.engine.states["RS_GRABBING_PLAY"], "passive");
    EXPECT_TRUE(rig.drive.trayOpen);
    EXPECT_EQ(rig.message->answerTo, 19);
    EXPECT_TRUE(rig.studio->fillList);
    // A disc put in and the box answered: the tray closes and the list fills.
    rig.drive.discInTray = true;
    // The answer goes in through the module entry the rig set from CdAnswers. No pass runs
    // afterwards, so the list is filled by the answer itself and not by the timed retry.
    rig.modules.cdPlayer->EjectCDb4Play_Answer(1);
    EXPECT_FALSE(rig.drive.trayOpen);
    EXPECT_EQ(rig.Titles(), (Lines{"Track 01", "Track 02", "Track 03"}));
}

// Track 2 starts at 162000 and lasts 160 s, so one step is exactly one per mille, or 160 ms.
TEST(RecordingStudioCd, AHeldWindMovesTwentyFivePerMilleASecondAndPlaybackResumesOnRelease) {
    CdStudioRig rig;
    rig.CdMode();
    rig.PickTrack(2);
    rig.Press("RS_GRABBING_PLAY");
    EXPECT_DOUBLE_EQ(rig.studio->title.wength, 1.0);
    // Sent without the mouse held, so it moves the place to 400 but does not restart playback.
    rig.Command("RS_PROGRESSBAR", 400);
    rig.drive.calls.clear();
    // Held for a second and a bit: the first step after 80 ms, then one every 40 ms.
    for (uint32_t t = 0; t <= 1040; t += 40) {
        rig.clock = 50000 + t;
        rig.Command("RS_GRABBING_FORWARD");
        rig.studio->CdPass();  // the follow-up waits while winding
    }
    // Commands run from 0 to 1040 ms and steps from 80 on, which makes 25 steps: 400 + 25.
    EXPECT_DOUBLE_EQ(rig.studio->pos, 425);
    // The pause must come before the seeks of the wind.
    EXPECT_EQ(rig.drive.calls.front(), "pause");
    EXPECT_TRUE(rig.studio->grabPause);
    rig.drive.calls.clear();
    rig.studio->CdMouseUp();
    EXPECT_FALSE(rig.studio->forward);
    EXPECT_FALSE(rig.studio->grabPause);
    // 425 per mille of 160000 ms is 68000, added to the track's start.
    EXPECT_EQ(rig.drive.calls, Lines{"play " + std::to_string(162000 + 68000)});
    // Back the other way, and never below the start.
    for (uint32_t t = 0; t <= 40 * 500; t += 40) {
        rig.clock = 90000 + t;
        rig.Command("RS_GRABBING_REVERSE");
    }
    EXPECT_DOUBLE_EQ(rig.studio->pos, 0);
}

// Without a disc the drive cannot tell an open tray from an empty one, so the first eject closes
// and then opens, and the second only closes because the player remembers having opened it.
TEST(RecordingStudioCd, EjectOpensAClosedEmptyTrayAndClosesItAgain) {
    CdStudioRig rig;
    rig.drive.discInTray = false;
    rig.CdMode();
    rig.Command("RS_GRABBING_EJECT");
    EXPECT_TRUE(rig.drive.trayOpen);
    rig.Command("RS_GRABBING_EJECT");
    EXPECT_FALSE(rig.drive.trayOpen);
    EXPECT_EQ(rig.drive.calls, (Lines{"close", "open", "close"}));
    EXPECT_TRUE(rig.studio->fillList);
    // Opened again, a disc put in, closed: the list fills; then eject opens it.
    rig.Command("RS_GRABBING_EJECT");
    EXPECT_TRUE(rig.drive.trayOpen);
    // The disc is not seen until the tray closes; the next eject closes it, finds the disc and
    // fills the list without waiting for a pass.
    rig.drive.discInTray = true;
    rig.Command("RS_GRABBING_EJECT");
    EXPECT_FALSE(rig.drive.trayOpen);
    EXPECT_EQ(rig.Titles(), (Lines{"Track 01", "Track 02", "Track 03"}));
    rig.Command("RS_GRABBING_EJECT");
    EXPECT_TRUE(rig.drive.trayOpen);
}

// The list shows 4 entries, so 4 tracks are the last count without scrolling. With 9 the step is
// 1000 / 5 = 200, and the bar at 600 puts entry (1000 - 600) / 200 = 2 on top.
TEST(RecordingStudioCd, TheListScrollsOnlyWhenEntriesAreHidden) {
    struct Case {
        int tracks;
        int32_t step;
        int32_t scrollTo;
        Lines tops;
    };
    const Case cases[] = {{3, 0, 0, {}}, {4, 0, 200, {}}, {9, 200, 600, {"ListTop RS_TITELLIST 2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracks);
        CdStudioRig rig;
        rig.drive.Disc(std::vector<int>(size_t(c.tracks), 10));
        rig.CdMode();
        EXPECT_EQ(rig.studio->listScrollStep, c.step);
        rig.engine.calls.clear();
        rig.Command("RS_GRABBING_SCROLL", c.scrollTo);
        EXPECT_EQ(rig.engine.Only({"ListTop"}), c.tops);
    }
    // A list with hidden entries keeps its step once all show again.
    CdStudioRig rig;
    rig.drive.Disc(std::vector<int>(9, 10));
    rig.CdMode();
    rig.drive.Disc({10, 10});
    rig.Command("RS_GRABBING_EJECT");  // opens
    rig.Command("RS_GRABBING_EJECT");  // closes: the new disc
    EXPECT_EQ(rig.Titles(), (Lines{"Track 01", "Track 02"}));
    // Two tracks all fit, so no new step is worked out and the 200 from the nine-track disc
    // remains.
    EXPECT_EQ(rig.studio->listScrollStep, 200);
}

// The end is reported while the disc is already gone, so one pass has to stop playback and leave
// the refill to the next.
TEST(RecordingStudioCd, AReadErrorEndsPlaybackAsStopDoesAndTheListIsFilledAgain) {
    CdStudioRig rig;
    rig.CdMode();
    rig.Press("RS_GRABBING_PLAY");
    rig.drive.ended = true;
    rig.drive.starts.clear();  // the disc is gone
    rig.Pass(20);
    EXPECT_FALSE(rig.studio->grabPlay);
    EXPECT_EQ(rig.engine.states["RS_GRABBING_PLAY"], "passive");
    EXPECT_TRUE(rig.studio->fillList);
    // One millisecond is enough: the ended playback made the look due at once, and the old titles
    // give way to the missing-disc entry.
    rig.Pass(1);
    EXPECT_EQ(rig.Titles(), Lines{"No CD"});
}

}  // namespace
}  // namespace kv::shell::test
