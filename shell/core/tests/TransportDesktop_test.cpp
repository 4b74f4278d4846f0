// Space and MAIN's level meters in the real program on a private X desktop,
// as a new user meets them: after a loop dragged out of the pool onto
// track 1 and after a click into the arranger, Space plays, a second Space
// stops and the play button follows; a song left playing stops at its end;
// and while a song with sound plays, MAIN's meters move and fall back once it
// stops. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// Every third pixel of a place is looked at when a look is compared.
constexpr int32_t kLookStep = 3;

class TransportDesktop : public ::testing::Test {
protected:
    kv::test::XDesktop& Desk() { return run->Desk(); }
    // The time display changes within the time.
    bool TimeRuns(std::chrono::milliseconds within = 5s) {
        const Place time = run->PlaceOf("MA_DISPLAY_TIME");
        const std::vector<uint32_t> before = Sample(Desk(), time, kLookStep);
        return ProgramDesktop::Wait([&] { return Sample(Desk(), time, kLookStep) != before; }, within);
    }
    // The time display shows the same for a second and a half, once a
    // stop had half a second to reach the screen.
    bool TimeStands() {
        std::this_thread::sleep_for(500ms);
        const Place time = run->PlaceOf("MA_DISPLAY_TIME");
        const std::vector<uint32_t> before = Sample(Desk(), time, kLookStep);
        std::this_thread::sleep_for(1500ms);
        return Sample(Desk(), time, kLookStep) == before;
    }
    // Space with the pointer resting over the arranger, as a user's does.
    void Space() {
        const Place arranger = run->PlaceOf("MA_TRACKWINDOW"), track3 = run->PlaceOf("MA_TEXT_TRACK03");
        Desk().MoveTo(arranger.x + arranger.w - 60, track3.Cy());
        std::this_thread::sleep_for(200ms);
        Desk().GetKey("space");
    }
    // The play button shows its lit picture.
    bool PlayLit() { return bool(run->ShowsElement("MA_PLAY", run->MainX(), run->MainY(), true)); }
    // Space plays, Space stops, Space plays again and Space stops; a
    // failure names what the user did before.
    void PlayStopPlayStop(const std::string& after) {
        for (const char* again : {"", " again"}) {
            Space();
            EXPECT_TRUE(TimeRuns()) << "after " << after << ": Space did not play" << again;
            EXPECT_TRUE(PlayLit()) << "after " << after << ": the play button is not lit" << again;
            run->Grab(after + "-playing");
            Space();
            EXPECT_TRUE(TimeStands()) << "after " << after << ": Space did not stop" << again;
            EXPECT_FALSE(PlayLit()) << "after " << after << ": the play button stays lit" << again;
            run->Grab(after + "-stopped");
        }
    }

    std::optional<ProgramDesktop> run;
};

TEST_F(TransportDesktop, SpaceStopsAndPlaysAgainAfterALoopDraggedFromThePoolAndAClick) {
    run.emplace(ProgramDesktop::Options{.name = "space"});
    KV_SKIP_UNLESS_RUNNING(*run);
    ASSERT_TRUE(run->Start()) << "MAIN did not show";

    // A loop dragged out of the pool onto track 1 at bar 9: the song then
    // plays for about 14 s before its end stops it.
    run->Click(run->PlaceOf("MA_SAMPLEPOOL"));
    const std::optional<std::pair<int32_t, int32_t>> loop =
        run->SettledLoop(run->PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL"), "pool");
    ASSERT_TRUE(loop) << "the pool shows no loop";
    const Place bar9 = run->PlaceOf("MA_TAKT_09"), track1 = run->PlaceOf("MA_TEXT_TRACK01");
    Desk().MoveTo(loop->first, loop->second);
    std::this_thread::sleep_for(500ms);
    run->Drag(loop->first, loop->second, bar9.x + 4, track1.Cy());
    std::this_thread::sleep_for(1s);
    run->Grab("dragged");
    PlayStopPlayStop("drag");

    // A click into the arranger's empty space, right of the clip.
    const Place arranger = run->PlaceOf("MA_TRACKWINDOW"), track5 = run->PlaceOf("MA_TEXT_TRACK05");
    run->Click({arranger.x + arranger.w - 40, track5.Cy(), 1, 1});
    std::this_thread::sleep_for(500ms);
    PlayStopPlayStop("click");

    // Left playing, the song stops by itself at its end.
    Space();
    EXPECT_TRUE(TimeRuns()) << "Space did not play";
    EXPECT_TRUE(ProgramDesktop::Wait([&] { return !PlayLit(); }, 20s)) << "the song's end did not stop it";
    EXPECT_TRUE(TimeStands()) << "the time display runs on after the song's end";
    run->Grab("ended");
}

// The transport's buttons under the mouse: Play plays and lights, Stop puts
// it out; Loop lights and goes dark again.
TEST_F(TransportDesktop, PlayStopAndLoopAnswerTheMouse) {
    run.emplace(ProgramDesktop::Options{.name = "buttons"});
    KV_SKIP_UNLESS_RUNNING(*run);
    // A song with sound: it plays for two bars.
    fs::create_directories(run->Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run->Data() / "Mix" / "start.mix"));
    ASSERT_TRUE(run->Start()) << "MAIN did not show";
    std::this_thread::sleep_for(1s);
    // Each button is looked at with the pointer away from it (under the
    // pointer it shows its rollover picture).
    const Place display = run->PlaceOf("MA_DISPLAY_NAME");
    auto click = [&](const char* button) {
        run->Click(run->PlaceOf(button));
        Desk().MoveTo(display.Cx(), display.Cy());
    };
    click("MA_PLAY");
    EXPECT_TRUE(TimeRuns()) << "a click on Play did not play";
    EXPECT_TRUE(ProgramDesktop::Wait([&] { return PlayLit(); }, 3s)) << "Play is not lit";
    click("MA_STOP");
    EXPECT_TRUE(TimeStands()) << "Stop did not stop";
    EXPECT_FALSE(PlayLit());
    auto loopLit = [&] { return bool(run->ShowsElement("MA_LOOP", run->MainX(), run->MainY(), true)); };
    auto loopDark = [&] { return bool(run->ShowsElement("MA_LOOP", run->MainX(), run->MainY(), false)); };
    click("MA_LOOP");
    EXPECT_TRUE(ProgramDesktop::Wait(loopLit, 5s)) << "a click did not light Loop";
    click("MA_LOOP");
    EXPECT_TRUE(ProgramDesktop::Wait(loopDark, 5s)) << "a second click did not put Loop out";
    run->Grab("buttons");
}

TEST_F(TransportDesktop, MainsMetersMoveWhileASongWithSoundPlaysAndFallBackOnStop) {
    run.emplace(ProgramDesktop::Options{.name = "meters"});
    KV_SKIP_UNLESS_RUNNING(*run);
    // A new user's start song is two bars of a steady tone on track 1.
    fs::create_directories(run->Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run->Data() / "Mix" / "start.mix"));
    ASSERT_TRUE(run->Start()) << "MAIN did not show";
    std::this_thread::sleep_for(1s);
    const Place left = run->PlaceOf("MA_VOLUME_PEGEL01"), right = run->PlaceOf("MA_VOLUME_PEGEL02");
    const std::vector<uint32_t> leftAtRest = Sample(Desk(), left, kLookStep),
                                rightAtRest = Sample(Desk(), right, kLookStep);
    run->Grab("rest");

    Space();
    // The tone plays from the song's start; a loaded machine may take a while
    // to show the first meter frame.
    EXPECT_TRUE(ProgramDesktop::Wait(
        [&] {
            return Sample(Desk(), left, kLookStep) != leftAtRest && Sample(Desk(), right, kLookStep) != rightAtRest;
        },
        8s))
        << "the meters stand while the song plays";
    run->Grab("playing");
    Space();
    EXPECT_TRUE(TimeStands()) << "Space did not stop";
    EXPECT_TRUE(ProgramDesktop::Wait(
        [&] {
            return Sample(Desk(), left, kLookStep) == leftAtRest && Sample(Desk(), right, kLookStep) == rightAtRest;
        },
        3s))
        << "the meters did not fall back when the song stopped";
    run->Grab("stopped");
}

}  // namespace
}  // namespace kv::shell::test
