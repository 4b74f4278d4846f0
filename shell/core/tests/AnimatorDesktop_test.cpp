// The animator scene in the real program on a private X desktop, as a user
// meets it: MAIN's Animator button opens the scene with the 3D view on its
// place; while the song plays the full-screen button puts the view over the
// whole screen, and Escape brings the scene back with the view in its place
// and the button dark. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

// The tone song plays for about two minutes: longer than the test on a busy
// machine.
constexpr int kLongSongBars = 64;

class AnimatorDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "animator", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    // Every look at a place is black: the 3D view of a song without pictures
    // (the skin has no pure black there).
    bool Black(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        return !look.empty() && std::all_of(look.begin(), look.end(), [](uint32_t c) { return Near(c, 0); });
    }
    std::string Seen(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        const auto lit = std::count_if(look.begin(), look.end(), [](uint32_t c) { return !Near(c, 0); });
        return std::to_string(lit) + " of " + std::to_string(look.size()) + " looks not black";
    }
};

TEST_F(AnimatorDesktop, TheViewFillsTheScreenWhileTheSongPlaysAndEscapeBringsTheSceneBack) {
    KV_SKIP_UNLESS_RUNNING(run);
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix", kLongSongBars));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    EXPECT_EQ(run.Log().find("start-up block failed: 3D animator"), std::string::npos) << run.Log();

    run.Click(run.PlaceOf("MA_ANIMATOR"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the animator scene's full-screen button",
                                        [&] { return run.SceneShows("ANIMATOR", "AN_FULLSCREEN", false); }));
    const Place view = run.PlaceOf("AN_PREVIEWWINDOW", "ANIMATOR");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view on its place", [&] { return Black(view); }, [&] { return Seen(view); }));
    run.Grab("scene");

    run.Click(run.PlaceOf("MA_PLAY"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the play button to light", [&] { return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true)); }));

    // Full screen: the view covers MAIN, its buttons and the scene alike.
    const Place mainButton = run.PlaceOf("MA_MAIN"), fullScreenButton = run.PlaceOf("AN_FULLSCREEN", "ANIMATOR");
    ASSERT_FALSE(Black(mainButton));
    run.Click(fullScreenButton);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view over the whole screen",
        [&] { return Black(mainButton) && Black(fullScreenButton) && Black(run.PlaceOf("MA_PLAY")); },
        [&] { return "MAIN's arranger button: " + Seen(mainButton); }));
    run.Grab("fullscreen");
    // Escape goes to the window that has the keyboard: the view's, once the
    // window manager has made it the active one.
    const auto viewActive = [&] {
        int x = 0, y = 0, w = 0, h = 0;
        const unsigned long active = Desk().ActiveWindow();
        return active != 0 && Desk().Geometry(active, x, y, w, h) && w >= run.Width() && h >= run.Height();
    };
    EXPECT_TRUE(ProgramDesktop::WaitFor("the full-screen view active", viewActive,
                                        [&] { return "active X window " + std::to_string(Desk().ActiveWindow()); }));

    Desk().GetKey("Escape");
    EXPECT_TRUE(ProgramDesktop::WaitFor("MAIN and the scene back, the full-screen button dark", [&] {
        return !Black(mainButton) && run.SceneShows("ANIMATOR", "AN_FULLSCREEN", false) &&
               run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true);
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view back on its place", [&] { return Black(view); }, [&] { return Seen(view); }));
    run.Grab("back");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
