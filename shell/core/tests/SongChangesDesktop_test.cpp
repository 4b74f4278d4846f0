// The questions before a song is dropped, in the real program as a user
// meets them: after a clip moved, a mixer fader, a mute or a master effect,
// saved with Ctrl+S or not, Ctrl+O, Ctrl+N and the close button ask whether
// to drop the changes exactly when they were not saved. A question is
// answered No (the song stays), an Open dialog closed with Esc; Yes to the
// end question ends the program only for a saved song.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

class SongChangesDesktop : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    ProgramDesktop run{{.name = "songchanges"}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    Place Middle() {
        const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
        return {run.MainX() + main->windowWidth / 2, run.MainY() + main->windowHeight / 2, 1, 1};
    }
    // The skinned question box is up.
    bool BoxShown() {
        const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
        return bool(run.ShowsElement("DB_BUTTON2", run.MainX() + box->windowLeft, run.MainY() + box->windowTop, false));
    }
    void PressBox(const char* button) {
        const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
        const kv::skin::ZkElementRecord* e = run.Skin().Element(button);
        run.Click(
            {run.MainX() + box->windowLeft + e->left, run.MainY() + box->windowTop + e->top, e->width, e->height});
        // A click the box did not take would leave it up, and the next step
        // would take it for a question of its own: that is said here.
        EXPECT_TRUE(ProgramDesktop::Wait([&] { return !BoxShown(); }))
            << "the question box still up after a click on " << button;
    }
    // The pixel once it holds still: a hover glow left by the pointer fades
    // at the program's pace, whatever the machine's load.
    uint32_t SettledPixel(const Place& at) { return run.SettledPixel(at.x, at.y); }
    // The song-name box shows no name: the song was dropped for a new one.
    bool NameBlank() {
        const std::vector<uint32_t> s = Sample(Desk(), run.PlaceOf("MA_DISPLAY_NAME"), 3);
        return std::all_of(s.begin(), s.end(), [&](uint32_t c) { return Near(c, s.front()); });
    }
    // Ctrl+O goes ahead with the Open dialog over MAIN's middle, Ctrl+N with
    // a new song whose name box is blank: either the question or that state
    // is waited for, so a key that does not ask is known at once. The key
    // follows the last answer without a click of its own: the keyboard is
    // the program's again once a question in the mixer is answered.
    bool AskedOn(const std::string& key) {
        const Place middle = Middle();
        Desk().MoveTo(2, 2);
        const uint32_t closed = SettledPixel(middle);
        run.CtrlKey(key);
        const auto wentAhead = [&] { return key == "n" ? NameBlank() : Desk().GetPixel(middle.x, middle.y) != closed; };
        EXPECT_TRUE(ProgramDesktop::WaitFor("Ctrl+" + key + " asking or going ahead",
                                            [&] { return BoxShown() || wentAhead(); }));
        if (BoxShown()) {
            run.Grab("asked-" + key);
            PressBox("DB_BUTTON2");
            return true;
        }
        if (key == "o") {
            Desk().GetKey("Escape");
            ProgramDesktop::Wait([&] { return Desk().GetPixel(middle.x, middle.y) == closed; });
        }
        return false;
    }
    // Ctrl+S with a name typed into the dialog: the file is there and the
    // dialog gone.
    ::testing::AssertionResult Save(const std::string& name) {
        const fs::path file = run.Data() / "Mix" / (name + ".mix");
        const Place middle = Middle();
        Desk().MoveTo(2, 2);
        const uint32_t closed = SettledPixel(middle);
        const auto seen = [&] {
            return "MAIN's middle " + kv::test::PixelText(Desk().GetPixel(middle.x, middle.y)) + ", without a dialog " +
                   kv::test::PixelText(closed);
        };
        run.CtrlKey("s");
        if (::testing::AssertionResult shown = ProgramDesktop::WaitFor(
                "the save dialog", [&] { return Desk().GetPixel(middle.x, middle.y) != closed; }, seen);
            !shown)
            return shown;
        run.Type(name);
        Desk().GetKey("Return");
        if (::testing::AssertionResult written = ProgramDesktop::WaitFor(
                file.filename().string() + " written", [&] { return fs::exists(file); },
                [&] { return std::to_string(SongCount()) + " files in the songs' folder"; });
            !written)
            return written;
        return ProgramDesktop::WaitFor(
            "the save dialog gone", [&] { return Desk().GetPixel(middle.x, middle.y) == closed; }, seen);
    }
    size_t SongCount() const {
        std::error_code ec;
        size_t n = 0;
        for (fs::directory_iterator it(run.Data() / "Mix", ec), end; !ec && it != end; it.increment(ec)) ++n;
        return n;
    }
    void OpenMixer() {
        run.Click(run.PlaceOf("MA_MIXER"));
        const kv::skin::ZkSceneRecord* strips = run.Skin().Scene("MIXER");
        const int32_t mx = run.MainX() + strips->windowLeft, my = run.MainY() + strips->windowTop;
        ASSERT_TRUE(ProgramDesktop::WaitFor(
            "the mixer open", [&] { return bool(run.ShowsElement("MX_SOLO01", mx, my, false)); },
            [&] { return std::string(run.ShowsElement("MX_SOLO01", mx, my, false).message()); }));
    }
};

TEST_P(SongChangesDesktop, TheQuestionsFollowWhatWasNotSaved) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    const auto [edit, saved] = GetParam();
    const std::string what = std::string(edit) + (saved ? ", saved" : ", not saved");
    // A song with one clip on track 1 at bar 1.
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix"));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ASSERT_TRUE(run.WaitSongNameShown());
    EXPECT_FALSE(AskedOn("o")) << "the song just opened has no changes";

    const std::string e = edit;
    if (e == "clip move") {
        // The clip (bars 1 and 2) dragged by three bars lies under bar 5.
        const Place row = run.PlaceOf("MA_TEXT_TRACK01"), bar1 = run.PlaceOf("MA_TAKT_01"),
                    bar4 = run.PlaceOf("MA_TAKT_04"), bar5 = run.PlaceOf("MA_TAKT_05");
        const auto light = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 450; };
        const auto clipUnderBar5 = [&] {
            const std::vector<uint32_t> s = Desk().GetArea(bar5.x + 2, row.Cy(), bar5.w - 4, 1);
            return std::count_if(s.begin(), s.end(), light) > int(s.size()) / 2;
        };
        // The song's second load flies the tracks in, and a press while they
        // fly only ends the flight: the drag waits until the clip's light
        // body along track 1 holds still across a frame the program drew.
        const auto clipSpan = [&] {
            const std::vector<uint32_t> s = Desk().GetArea(bar1.x, row.Cy(), bar5.x + bar5.w - bar1.x, 1);
            const auto first = std::find_if(s.begin(), s.end(), light);
            const auto last = std::find_if(s.rbegin(), s.rend(), light);
            return first == s.end() ? std::pair{-1, -1} : std::pair{int(first - s.begin()), int(s.rend() - last) - 1};
        };
        std::pair<int, int> span;
        ASSERT_TRUE(run.WaitForStill(
            "the tracks' fly-in over, the clip at bar 1 holding still", clipSpan, span,
            [&](const std::pair<int, int>& now) { return now.first >= 0 && now.first < bar1.w; },
            [](const std::pair<int, int>& now) {
                return "the clip's light from " + std::to_string(now.first) + " to " + std::to_string(now.second);
            }));
        ASSERT_FALSE(clipUnderBar5()) << "bar 5 is not empty before the drag";
        run.Drag(bar1.x + 20, row.Cy(), bar4.x + 20, row.Cy());
        // The pointer leaves the clip, so that no hover darkens its name.
        Desk().MoveTo(2, 2);
        ASSERT_TRUE(ProgramDesktop::WaitFor("the dragged clip under bar 5", clipUnderBar5));
    } else {
        OpenMixer();
        if (e == "fader") {
            const Place fader = run.PlaceOf("MX_VOL_01", "MIXER");
            run.Drag(fader.x + fader.w / 2, fader.Cy(), fader.x + fader.w / 4, fader.Cy());
        }
        if (e == "mute") run.Click(run.PlaceOf("MX_MUTE01", "MIXER"));
        if (e == "master effect") run.Click(run.PlaceOf("MX_REVERB_ON", "MIXEREFFECTS"));
    }
    run.Grab(what + "-edited");
    if (saved) {
        ASSERT_TRUE(Save("changes")) << what << ": Ctrl+S wrote nothing";
    }

    EXPECT_EQ(AskedOn("o"), !saved) << what << ", Ctrl+O";
    EXPECT_EQ(AskedOn("n"), !saved) << what << ", Ctrl+N";
    // The close button: the end question, Yes; a changed song is asked about.
    run.Click(run.PlaceOf("MA_CLOSE"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(what + ": the end question", [&] { return BoxShown(); }));
    PressBox("DB_BUTTON1");
    const bool asked =
        ProgramDesktop::Wait([&] { return run.Process().WaitEnd(0ms) || BoxShown(); }) && !run.Process().WaitEnd(0ms);
    EXPECT_EQ(asked, !saved) << what << ", close";
    if (asked) {
        run.Grab(what + "-asked-close");
        PressBox("DB_BUTTON2");
    }
    if (!run.Process().WaitEnd(0ms)) {
        EXPECT_TRUE(run.Terminate());
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, SongChangesDesktop,
                         ::testing::Combine(::testing::Values("clip move", "fader", "mute", "master effect"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param);
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n + (std::get<1>(info.param) ? "_saved" : "_not_saved");
                         });

}  // namespace
}  // namespace kv::shell::test
