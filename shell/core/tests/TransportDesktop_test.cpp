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
#include <utility>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// Every third pixel of a place is looked at when a look is compared.
constexpr int32_t kTransportLookStep = 3;
// The tone songs play for about two minutes.
constexpr int kLongSongBars = 64;

class TransportDesktop : public ::testing::Test {
protected:
    kv::test::XDesktop& Desk() { return run->Desk(); }
    // The time display changes: two looks differ.
    ::testing::AssertionResult TimeRuns() {
        const Place time = run->PlaceOf("MA_DISPLAY_TIME");
        const std::vector<uint32_t> before = Sample(Desk(), time, kTransportLookStep);
        return ProgramDesktop::WaitFor("the time display to change",
                                       [&] { return Sample(Desk(), time, kTransportLookStep) != before; });
    }
    // The play button is dark and the time display stands: two looks half a
    // second apart agree (while a song plays, it changes at every frame the
    // program draws, and a busy machine only makes this wait longer).
    ::testing::AssertionResult TimeStands() {
        if (auto dark = ProgramDesktop::WaitFor("the play button to go dark", [&] { return !PlayLit(); }); !dark)
            return dark;
        return Settles(run->PlaceOf("MA_DISPLAY_TIME"), "the time display").first;
    }
    // Waits until a place shows the same in two looks at least half a
    // second apart with a frame the program drew between them (or three
    // passes of its loop, when it draws nothing), and answers that look: a
    // running time display steps in tenths, so looks closer together may
    // agree, and looks that came before the program's next frame say
    // nothing on a busy machine.
    std::pair<::testing::AssertionResult, std::vector<uint32_t>> Settles(const Place& place, const std::string& what) {
        std::vector<uint32_t> last = Sample(Desk(), place, kTransportLookStep);
        std::optional<kv::window::FrameCount> mark = run->Frames();
        auto lookedAt = std::chrono::steady_clock::now();
        int changes = 0;
        ::testing::AssertionResult settled = ProgramDesktop::WaitFor(
            what + " to stand across half a second and a frame",
            [&] {
                const std::optional<kv::window::FrameCount> now = run->Frames();
                if (!mark || !now || std::chrono::steady_clock::now() - lookedAt < 500ms ||
                    (now->presented == mark->presented && now->passes < mark->passes + 3)) {
                    if (!mark) mark = now;
                    return false;
                }
                std::vector<uint32_t> look = Sample(Desk(), place, kTransportLookStep);
                mark = run->Frames();
                lookedAt = std::chrono::steady_clock::now();
                const bool stands = look == last;
                changes += !stands;
                last = std::move(look);
                return stands;
            },
            [&] { return std::to_string(changes) + " changes, " + run->FramesText(); });
        return {settled, last};
    }
    // Space with the pointer resting over the arranger, as a user's does.
    void Space() {
        const Place arranger = run->PlaceOf("MA_TRACKWINDOW"), track3 = run->PlaceOf("MA_TEXT_TRACK03");
        Desk().MoveTo(arranger.x + arranger.w - 60, track3.Cy());
        EXPECT_TRUE(run->WaitTakenIn("the pointer over the arranger"));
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
            EXPECT_TRUE(ProgramDesktop::WaitFor("the play button to light", [&] { return PlayLit(); }))
                << "after " << after << again;
            run->Grab(after + "-playing");
            Space();
            EXPECT_TRUE(TimeStands()) << "after " << after << ": Space did not stop" << again;
            run->Grab(after + "-stopped");
        }
    }

    std::optional<ProgramDesktop> run;
};

TEST_F(TransportDesktop, SpaceStopsAndPlaysAgainAfterALoopDraggedFromThePoolAndAClick) {
    run.emplace(ProgramDesktop::Options{.name = "space"});
    KV_SKIP_UNLESS_RUNNING(*run);
    ASSERT_TRUE(run->Start()) << "MAIN did not show";

    // A loop dragged out of the pool onto track 1 at bar 15: the song then
    // plays for about 24 s before its end stops it (every check below waits
    // for a state, so a slower machine reaches the end later, not sooner).
    run->Click(run->PlaceOf("MA_SAMPLEPOOL"));
    const std::optional<std::pair<int32_t, int32_t>> loop =
        run->SettledLoop(run->PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL"), "pool");
    ASSERT_TRUE(loop) << "the pool shows no loop";
    const Place bar15 = run->PlaceOf("MA_TAKT_15"), track1 = run->PlaceOf("MA_TEXT_TRACK01");
    ASSERT_TRUE(run->Drag(loop->first, loop->second, bar15.x + 4, track1.Cy()));
    run->Grab("dragged");
    PlayStopPlayStop("drag");

    // A click into the arranger's empty space, right of the clip.
    const Place arranger = run->PlaceOf("MA_TRACKWINDOW"), track5 = run->PlaceOf("MA_TEXT_TRACK05");
    run->Click({arranger.x + arranger.w - 40, track5.Cy(), 1, 1});
    EXPECT_TRUE(run->WaitTakenIn("the click into the arranger"));
    PlayStopPlayStop("click");

    // Left playing, the song stops by itself at its end.
    Space();
    EXPECT_TRUE(TimeRuns()) << "Space did not play";
    EXPECT_TRUE(ProgramDesktop::WaitFor("the song's end to stop it", [&] { return !PlayLit(); }));
    EXPECT_TRUE(TimeStands()) << "the time display runs on after the song's end";
    run->Grab("ended");
}

// The transport's buttons under the mouse: Play plays and lights, Stop puts
// it out; Loop lights and goes dark again.
TEST_F(TransportDesktop, PlayStopAndLoopAnswerTheMouse) {
    run.emplace(ProgramDesktop::Options{.name = "buttons"});
    KV_SKIP_UNLESS_RUNNING(*run);
    // A song with sound, longer than the test on any machine.
    fs::create_directories(run->Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run->Data() / "Mix" / "start.mix", kLongSongBars));
    ASSERT_TRUE(run->Start()) << "MAIN did not show";
    // Each button is looked at with the pointer away from it (under the
    // pointer it shows its rollover picture).
    const Place display = run->PlaceOf("MA_DISPLAY_NAME");
    auto click = [&](const char* button) {
        run->Click(run->PlaceOf(button));
        Desk().MoveTo(display.Cx(), display.Cy());
    };
    click("MA_PLAY");
    EXPECT_TRUE(TimeRuns()) << "a click on Play did not play";
    EXPECT_TRUE(ProgramDesktop::WaitFor("Play to light", [&] { return PlayLit(); }));
    click("MA_STOP");
    EXPECT_TRUE(TimeStands()) << "Stop did not stop";
    auto loopLit = [&] { return bool(run->ShowsElement("MA_LOOP", run->MainX(), run->MainY(), true)); };
    auto loopDark = [&] { return bool(run->ShowsElement("MA_LOOP", run->MainX(), run->MainY(), false)); };
    click("MA_LOOP");
    EXPECT_TRUE(ProgramDesktop::WaitFor("a click to light Loop", loopLit));
    click("MA_LOOP");
    EXPECT_TRUE(ProgramDesktop::WaitFor("a second click to put Loop out", loopDark));
    run->Grab("buttons");
}

TEST_F(TransportDesktop, MainsMetersMoveWhileASongWithSoundPlaysAndFallBackOnStop) {
    run.emplace(ProgramDesktop::Options{.name = "meters"});
    KV_SKIP_UNLESS_RUNNING(*run);
    // A new user's start song is a steady tone on track 1, longer than the
    // test on any machine.
    fs::create_directories(run->Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run->Data() / "Mix" / "start.mix", kLongSongBars));
    ASSERT_TRUE(run->Start()) << "MAIN did not show";
    const Place left = run->PlaceOf("MA_VOLUME_PEGEL01"), right = run->PlaceOf("MA_VOLUME_PEGEL02");
    // The meters at rest, once the program drew them.
    auto leftSettled = Settles(left, "the left meter");
    auto rightSettled = Settles(right, "the right meter");
    ASSERT_TRUE(leftSettled.first);
    ASSERT_TRUE(rightSettled.first);
    const std::vector<uint32_t> leftAtRest = leftSettled.second, rightAtRest = rightSettled.second;
    run->Grab("rest");

    Space();
    // The tone plays from the song's start; a loaded machine may take a while
    // to show the first meter frame.
    EXPECT_TRUE(ProgramDesktop::WaitFor("the meters to move while the song plays", [&] {
        return Sample(Desk(), left, kTransportLookStep) != leftAtRest &&
               Sample(Desk(), right, kTransportLookStep) != rightAtRest;
    }));
    run->Grab("playing");
    Space();
    EXPECT_TRUE(TimeStands()) << "Space did not stop";
    EXPECT_TRUE(ProgramDesktop::WaitFor("the meters to fall back when the song stopped", [&] {
        return Sample(Desk(), left, kTransportLookStep) == leftAtRest &&
               Sample(Desk(), right, kTransportLookStep) == rightAtRest;
    }));
    run->Grab("stopped");
}

}  // namespace
}  // namespace kv::shell::test
