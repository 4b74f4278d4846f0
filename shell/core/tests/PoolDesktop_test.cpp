// The sample pool in the real program on a private X desktop, as a new user
// meets it: the pool opens under the arranger with the main group's category
// buttons, a category fills the archive view with its loops and its button
// is the one lit, the view's right click opens the sort menu, a sort keeps
// the loops shown, a double click previews (the loop reaches the sound
// output, then falls silent) without a window or a complaint, and a loop
// dragged onto track 1 is in the saved song. An MP3 imported with Ctrl+I
// joins "My sounds", where the user renames and deletes it through the
// view's menu. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "shell/core/tests/SavedSong.h"
#include "testing/FileBytes.h"
#include "testing/LameMp3.h"
#include "testing/WavBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// A clip's body is light grey or white; the view's background is dark.
bool Whitish(uint32_t c) { return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150; }

int LightPixels(const Picture& s, const Place& p) {
    int n = 0;
    for (int32_t y = p.y; y < p.y + p.h && y < s.height; ++y)
        for (int32_t x = p.x; x < p.x + p.w && x < s.width; ++x) n += Whitish(s.At(x, y)) ? 1 : 0;
    return n;
}

// A point inside the first clip of the view, row by row; none when the view
// shows no clip.
std::optional<std::pair<int32_t, int32_t>> FirstClip(const Picture& s, const Place& view) {
    for (int32_t y = view.y; y < view.y + view.h && y < s.height; ++y)
        for (int32_t x = view.x; x < view.x + view.w && x < s.width; ++x)
            if (Whitish(s.At(x, y))) return std::pair{x + 6, y + 4};
    return std::nullopt;
}

// A clip's name in a band of rows: its letters are white on a plain or
// selected clip and darker than the white of a lit one, with the clip's light body within a
// few pixels left and right on their row (the view's dark background around
// the clips does not count); how many pixels and rows they cover.
struct NameInk {
    int pixels = 0, rows = 0;
};
NameInk NameInkIn(const Picture& s, int32_t left, int32_t top, int32_t width, int32_t height, bool darkLetters) {
    auto letter = [darkLetters](uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return darkLetters ? r < 230 && g < 230 && b < 230 : r > 245 && g > 245 && b > 245;
    };
    auto lightNear = [&](int32_t x, int32_t y, int32_t step) {
        for (int32_t k = 1; k <= 6; ++k)
            if (x + k * step >= 0 && x + k * step < s.width && Whitish(s.At(x + k * step, y))) return true;
        return false;
    };
    NameInk ink;
    for (int32_t y = std::max(top, 0); y < top + height && y < s.height; ++y) {
        int n = 0;
        for (int32_t x = std::max(left, 0); x < left + width && x < s.width; ++x)
            n += letter(s.At(x, y)) && lightNear(x, y, -1) && lightNear(x, y, 1);
        ink.pixels += n;
        ink.rows += n > 0;
    }
    return ink;
}

// The saved list of the user's samples holds a record titled so.
bool Listed(const fs::path& list, const std::string& title) {
    return kv::test::ReadFileText(list).find("\"" + title + "\"\r\n") != std::string::npos;
}

// What a wait on the saved list saw last: the list's size.
std::string ListSeen(const fs::path& list) {
    std::error_code error;
    const auto size = fs::file_size(list, error);
    return error ? "no list file" : "a list of " + std::to_string(size) + " bytes";
}

class PoolDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "pool"}};

    kv::test::XDesktop& Desk() { return run.Desk(); }
    Place InPool(const char* element) { return run.PlaceOf(element, "SAMPLEPOOL"); }
    // The pool's category button shows its lit or its plain picture.
    bool Shown(const char* button, bool lit) {
        const kv::skin::ZkSceneRecord* pool = run.Skin().Scene("SAMPLEPOOL");
        return pool &&
               bool(run.ShowsElement(button, run.MainX() + pool->windowLeft, run.MainY() + pool->windowTop, lit));
    }
    // Opens the pool: the main group's buttons, Beats lit.
    ::testing::AssertionResult OpenPool() {
        run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
        if (!ProgramDesktop::Wait([&] { return Shown("SP_BASS", false); }))
            return ::testing::AssertionFailure() << "the pool did not open";
        return ::testing::AssertionSuccess();
    }
    // A category button clicked: lit, its listing in the view.
    ::testing::AssertionResult Category(const char* button, const std::string& step) {
        run.Click(InPool(button));
        if (!ProgramDesktop::Wait([&] { return Shown(button, true); }))
            return ::testing::AssertionFailure() << button << " is not lit";
        screen = run.Screen(step);
        return ::testing::AssertionSuccess();
    }
    // A right click held for a moment, as a hand does; the height of the
    // menu that opened at the pointer (0: none).
    int RightClickMenu(int32_t x, int32_t y, const std::string& step) {
        // The screen below the pointer before the menu, once it stands still
        // across a frame the program drew: a clip under a resting pointer
        // glows in for a while, and a glow still growing would count as part
        // of the menu.
        Picture plain;
        std::vector<uint32_t> column;
        EXPECT_TRUE(run.WaitForStill(
            "the screen below the pointer at rest",
            [&] {
                plain = run.Screen(step + "-before");
                std::vector<uint32_t> c;
                for (int32_t k = 0; plain.width == run.Width() && k < 200 && y + k < run.Height(); ++k)
                    c.push_back(plain.At(x + 30, y + k));
                return c;
            },
            column, [](const std::vector<uint32_t>& c) { return !c.empty(); },
            [](const std::vector<uint32_t>& c) { return std::to_string(c.size()) + " pixels below the pointer"; }));
        Desk().MoveTo(x, y);
        Desk().Press(3);
        std::this_thread::sleep_for(150ms);
        Desk().Release(3);
        int height = 0;
        ProgramDesktop::Wait([&] {
            screen = run.Screen(step);
            if (screen.width != run.Width() || plain.width != run.Width()) return false;
            height = 0;
            while (y + height + 1 < run.Height() &&
                   screen.At(x + 30, y + height + 1) != plain.At(x + 30, y + height + 1))
                ++height;
            return height > 8;
        });
        if (height <= 8) return 0;
        // The rows that differ may reach below the menu, where a glow of the
        // clip under the pointer went out as the menu opened. The menu's own
        // rows, along its left margin: its first entry lit, then its plain
        // background.
        const uint32_t lit = screen.At(x + 3, y + 2), back = screen.At(x + 3, y + height / 2);
        int rows = 0;
        while (y + rows + 1 < run.Height() &&
               (screen.At(x + 3, y + rows + 1) == lit || screen.At(x + 3, y + rows + 1) == back))
            ++rows;
        return rows > 8 ? std::min(rows, height) : height;
    }
    // The entry of a menu of that many entries at the pointer.
    void PickEntry(int32_t x, int32_t y, int height, int entry, int entries) {
        run.Click({x + 30, y + height * (2 * entry - 1) / (2 * entries), 1, 1});
    }
    // The message box.
    const kv::skin::ZkSceneRecord& Box() { return *run.Skin().Scene("DIALOGBOX"); }
    Place InBox(const char* element) { return run.PlaceOf(element, "DIALOGBOX"); }
    bool BoxShown() {
        return bool(
            run.ShowsElement("DB_BUTTON1", run.MainX() + Box().windowLeft, run.MainY() + Box().windowTop, false));
    }
    // Whether the box's path line ends in an ellipsis: the last ink of the
    // line, its last few columns, lies in a thin band at the foot of the text
    // (the dots), not in a letter cut off at the line's edge.
    bool PathLineEndsInDots(const std::string& step) {
        const Picture s = run.Screen(step);
        const Place line = InBox("DB_LABEL1");
        if (s.width != run.Width()) return false;
        const uint32_t plain = s.At(line.x + line.w + 2, line.y + 2);
        auto ink = [&](int32_t x, int32_t y) {
            const uint32_t c = s.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(int((c >> shift) & 0xFF) - int((plain >> shift) & 0xFF)));
            return d > 60;
        };
        int32_t last = -1;
        for (int32_t x = line.x; x < line.x + line.w; ++x)
            for (int32_t y = line.y; y < line.y + line.h; ++y)
                if (ink(x, y)) last = x;
        if (last < 0) return false;
        int32_t top = line.y + line.h, bottom = line.y;
        for (int32_t x = last - 6; x <= last; ++x)
            for (int32_t y = line.y; y < line.y + line.h; ++y)
                if (ink(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        return bottom - top <= 3;
    }
    // What the box's text shows now, to see it change.
    std::vector<uint32_t> BoxText() {
        const Place t = InBox("DB_LABEL2");
        std::vector<uint32_t> out;
        for (int32_t y = t.y; y < t.y + t.h; y += 2)
            for (int32_t x = t.x; x < t.x + t.w; x += 3) out.push_back(Desk().GetPixel(x, y));
        return out;
    }

    // A Ctrl key's file dialog: the name typed and Return, or without a name
    // a double click on the folder's only file; true once the dialog is gone. The dialog opens over the middle of the
    // arranger: that spot changes while it is open.
    ::testing::AssertionResult ThroughFileDialog(const std::string& key, const std::string& name) {
        const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
        const int32_t mx = run.MainX() + main->windowWidth / 2, my = run.MainY() + main->windowHeight / 2;
        Desk().MoveTo(2, 2);
        if (auto r = run.WaitTakenIn("the pointer beside MAIN"); !r) return r;
        const uint32_t closed = run.SettledPixel(mx, my);
        auto open = [&] { return Desk().GetPixel(mx, my) != closed; };
        auto seen = [&] {
            return "MAIN's middle " + kv::test::PixelText(Desk().GetPixel(mx, my)) + ", without a dialog " +
                   kv::test::PixelText(closed);
        };
        run.CtrlKey(key);
        if (::testing::AssertionResult shown = ProgramDesktop::WaitFor("the dialog of Ctrl+" + key, open, seen); !shown)
            return shown;
        // Keys typed before the dialog has drawn its name field would go to
        // the arranger.
        if (auto r = run.WaitTakenIn("the dialog of Ctrl+" + key); !r) return r;
        if (name.empty()) {
            // The only file of the folder, first in the list: a double click.
            Desk().MoveTo(mx - 200, my - 119);
            if (auto r = run.WaitTakenIn("the pointer on the folder's file"); !r) return r;
            Desk().Click(mx - 200, my - 119);
            Desk().Click(mx - 200, my - 119);
            run.Grab("dialog-" + key);
        } else {
            run.Type(name);
            run.Grab("dialog-" + key);
            Desk().GetKey("Return");
        }
        return ProgramDesktop::WaitFor(
            "the dialog of Ctrl+" + key + " closed", [&] { return !open(); }, seen);
    }
    // The name in the box's edit field replaced by a typed one.
    void TypeInBox(const std::string& text) {
        run.Click(InBox("DB_TEXTEDIT"));
        // Keys that come before the window system hands the box the keyboard
        // are still the box's (the window layer keeps them for it).
        EXPECT_TRUE(run.WaitTakenIn("the click in the box's name field"));
        Desk().GetKey("End");
        for (int i = 0; i < 40; ++i) Desk().GetKey("BackSpace");
        for (char c : text) Desk().GetKey(c == ' ' ? "space" : std::string(1, c));
        EXPECT_TRUE(run.WaitTakenIn("the typed name"));
    }
    // A user sample's menu entry (of the six of "My sounds"), the clip
    // selected first.
    ::testing::AssertionResult SampleMenu(const Place& view, int entry, const std::string& step) {
        const auto clip = run.SettledLoop(view, step + "-view");
        if (!clip) return ::testing::AssertionFailure() << "My sounds shows no clip";
        Desk().Click(clip->first, clip->second);
        if (auto r = run.WaitTakenIn("the click on the clip"); !r) return r;
        const int height = RightClickMenu(clip->first, clip->second, step + "-menu");
        if (height == 0) return ::testing::AssertionFailure() << "no menu on the user's sample";
        PickEntry(clip->first, clip->second, height, entry, 6);
        if (!ProgramDesktop::Wait([&] { return BoxShown(); }))
            return ::testing::AssertionFailure() << "no box for entry " << entry;
        if (auto r = run.WaitTakenIn("the box of entry " + std::to_string(entry)); !r) return r;
        run.Grab(step + "-box");
        return ::testing::AssertionSuccess();
    }

    // Waits until the view is lit (shown is true) or dark (false), each look
    // grabbed as step and kept in screen; the failure counts the light.
    ::testing::AssertionResult ViewLit(std::string_view awaited, const Place& view, const std::string& step,
                                       bool shown = true) {
        return ProgramDesktop::WaitFor(
            awaited, [&] { return (LightPixels(screen = run.Screen(step), view) > 0) == shown; },
            [&] { return std::to_string(LightPixels(screen, view)) + " light pixels"; });
    }

    Picture screen;
};

TEST_F(PoolDesktop, ANewUserBrowsesSortsAndPreviewsLoops) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place view = InPool("SP_SAMPLE_WINDOW");

    // The pool opens with the main group: Beats lit, its loops in the view.
    ASSERT_TRUE(OpenPool());
    ASSERT_TRUE(ViewLit("loops in the archive view", view, "open"));
    EXPECT_TRUE(Shown("SP_BEATS", true));
    EXPECT_TRUE(Shown("SP_BASS", false));

    // Bass: its loops, its button the one lit.
    ASSERT_TRUE(Category("SP_BASS", "bass"));
    EXPECT_TRUE(Shown("SP_BEATS", false));
    // A loaded machine refills the view later than a quiet one.
    EXPECT_TRUE(ViewLit("bass loops in the view", view, "bass"));

    // A right click in the view: the sort menu; its second of four entries
    // sorts by name and the menu closes. The pixel the menu will cover is
    // read once the loops have flown in: one still in flight could be over
    // it, and the menu's place would never look the same again.
    ASSERT_TRUE(run.SettledListing(view)) << "the bass loops never came to rest";
    const int32_t rx = view.Cx(), ry = view.Cy();
    const uint32_t under = run.Screen("plain").At(rx + 30, ry + 2);
    const int height = RightClickMenu(rx, ry, "menu");
    ASSERT_GT(height, 0) << "no menu";
    PickEntry(rx, ry, height, 2, 4);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the menu closed", [&] { return Desk().GetPixel(rx + 30, ry + 2) == under; },
        [&] { return kv::test::PixelText(Desk().GetPixel(rx + 30, ry + 2)); }));
    ASSERT_TRUE(ViewLit("the sorted loops shown", view, "sorted"));
    EXPECT_TRUE(Shown("SP_BASS", true));

    // A double click on a loop previews it: the loop is heard, no window
    // opens, the program runs on, and the output falls silent once the loop
    // has played.
    const auto clip = FirstClip(screen, view);
    ASSERT_TRUE(clip);
    const std::vector<unsigned long> beforePreview = Desk().Stacking();
    // The start's logo sound has played out; nothing sounds until the preview.
    ASSERT_TRUE(run.SoundFalls(kv::test::kWaitBound)) << "the logo sound did not fall silent";
    const size_t ticks = run.SoundLevels().size();
    EXPECT_FALSE(run.SoundRises(ticks, 100ms)) << "the program sounded before the preview";
    Desk().Click(clip->first, clip->second);
    Desk().Click(clip->first, clip->second);
    EXPECT_TRUE(run.SoundRises(ticks)) << "the preview did not reach the sound output";
    run.Grab("preview");
    EXPECT_EQ(Desk().Stacking(), beforePreview) << "a window opened on the preview";
    EXPECT_FALSE(run.Process().WaitEnd(100ms)) << "the program ended";
    EXPECT_TRUE(run.SoundFalls(kv::test::kWaitBound)) << "the preview did not fall silent";
}

// The loops' names are there as soon as a category fills the view, with no
// move of the pointer, and can be read on a plain, a hovered and a selected
// clip; a clip the pointer left stops glowing, and the clicked loop's whole
// name shows on the pool's title line.
TEST_F(PoolDesktop, LoopNamesShowAtOnceAndStayReadable) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place view = InPool("SP_SAMPLE_WINDOW"), title = InPool("SP_TITLE");
    ASSERT_TRUE(OpenPool());
    const auto clip = run.SettledLoop(view, "names");
    ASSERT_TRUE(clip) << "the archive view shows no loops";
    const int32_t x = clip->first, y = clip->second;
    // The name's band: from the clip's left part past its cap, a line high
    // (the placeholder "..." covers a row or two).
    const int32_t left = x, top = y - 6, width = 40, height = 26;
    // On a lit clip, only the body's white around the letters counts.
    auto readable = [&](const std::string& step, bool lit) {
        const NameInk ink = NameInkIn(screen = run.Screen(step), left, top, width, height, lit);
        return ink.pixels > 20 && ink.rows >= 5;
    };
    EXPECT_TRUE(readable("plain", false)) << "no name to read on the clip";
    const std::vector<uint32_t> plain = Sample(Desk(), {left - 8, top - 8, width + 16, height + 16}, 2);

    // Hovered: lit, its name still there to read.
    Desk().MoveTo(x + 4, y + 4);
    EXPECT_TRUE(ProgramDesktop::WaitFor("the clip lit", [&] {
        return Sample(Desk(), {left - 8, top - 8, width + 16, height + 16}, 2) != plain;
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the name on the lit clip", [&] { return readable("hovered", true); }));

    // The pointer goes on to the pool's title line: the glow goes out.
    Desk().MoveTo(title.Cx(), title.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor("the glow out", [&] {
        const std::vector<uint32_t> now = Sample(Desk(), {left - 8, top - 8, width + 16, height + 16}, 2);
        return now.size() == plain.size() && std::equal(now.begin(), now.end(), plain.begin(), Near);
    }));

    // Clicked: selected, its name readable, and whole on the title line.
    const std::vector<uint32_t> titleBefore = Sample(Desk(), title, 2);
    Desk().Click(x + 4, y + 4);
    Desk().MoveTo(title.Cx(), title.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor("the clicked name on the title line",
                                        [&] { return Sample(Desk(), title, 2) != titleBefore; }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the name on the selected clip", [&] { return readable("selected", false); }));
}

// A hand rests before it right-clicks, on a clip or on the view's empty
// part: the menu opens after a short rest, and after one long enough for the
// program to have gone idle (the view stops drawing, the loop waits for input).
TEST_F(PoolDesktop, ARightClickAfterTheHandRestedOpensTheMenu) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place view = InPool("SP_SAMPLE_WINDOW");
    ASSERT_TRUE(OpenPool());
    const auto clip = run.SettledLoop(view, "rest-view");
    ASSERT_TRUE(clip) << "the archive view shows no loops";
    const std::pair<int32_t, int32_t> empty{view.Cx(), view.Cy() + 60};
    for (const auto& spot : {*clip, empty})
        for (const auto rest : {250ms, 4000ms}) {
            const int32_t x = spot.first, y = spot.second;
            const std::string step = "rest-" + std::to_string(x) + "-" + std::to_string(rest.count());
            Desk().MoveTo(x - 20, y);
            EXPECT_TRUE(run.WaitTakenIn("the pointer beside the spot"));
            Desk().MoveTo(x, y);
            std::this_thread::sleep_for(rest);
            // What the menu will cover, once the program has drawn the rest:
            // on a busy machine a look taken before the clip under the
            // pointer showed its hover never came back after the menu.
            const uint32_t under = run.SettledPixel(x + 30, y + 2);
            EXPECT_GT(RightClickMenu(x, y, step), 0) << "no menu at " << x << "," << y << " after " << rest.count();
            Desk().GetKey("Escape");
            EXPECT_TRUE(ProgramDesktop::WaitFor(
                "the menu closed", [&] { return Desk().GetPixel(x + 30, y + 2) == under; },
                [&] { return kv::test::PixelText(Desk().GetPixel(x + 30, y + 2)); }));
        }
}

TEST_F(PoolDesktop, ALoopDraggedOntoTrack1IsInTheSong) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    // The clips per track of the song saved under a name.
    auto save = [&](const std::string& name, SavedSong& song) -> ::testing::AssertionResult {
        const fs::path file = run.Data() / "Mix" / (name + ".mix");
        if (::testing::AssertionResult saved = ThroughFileDialog("s", name); !saved) return saved;
        if (::testing::AssertionResult written =
                ProgramDesktop::WaitFor(file.filename().string() + " written", [&] { return fs::exists(file); });
            !written)
            return written;
        if (!ReadSavedSong(file, song)) return ::testing::AssertionFailure() << file << " does not read as a song";
        return ::testing::AssertionSuccess();
    };
    const Place view = InPool("SP_SAMPLE_WINDOW");
    ASSERT_TRUE(OpenPool());
    const std::optional<std::pair<int32_t, int32_t>> clip = run.SettledLoop(view, "beats");
    ASSERT_TRUE(clip) << "the archive view shows no loops";
    // The song as it is before the drag (saving gives it its tracks).
    SavedSong before;
    ASSERT_TRUE(save("before", before)) << "Ctrl+S";

    // The loop at bar 2 of track 1's row.
    const Place bar2 = run.PlaceOf("MA_TAKT_02"), name1 = run.PlaceOf("MA_TEXT_TRACK01");
    run.Drag(clip->first, clip->second, bar2.x + 4, name1.Cy());
    run.Grab("dragged");

    // The song saved again: one clip more, on one track.
    SavedSong after;
    ASSERT_TRUE(save("dragged", after)) << "Ctrl+S";
    ASSERT_EQ(after.tracks.size(), before.tracks.size());
    std::vector<size_t> gained;
    for (size_t t = 1; t <= after.tracks.size(); ++t)
        for (size_t n = before.Clips(t).size(); n < after.Clips(t).size(); ++n) gained.push_back(t);
    ASSERT_EQ(gained.size(), 1u) << "the song after the drag:" << after.log;
    EXPECT_EQ(gained[0], 1u) << "the loop dropped on track 1's row landed on another track";
}

// The program's HOME, where the import dialog starts, for one test.
class HomeFolder {
public:
    explicit HomeFolder(const fs::path& home) {
        if (const char* h = std::getenv("HOME")) old_ = h;
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolder() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    std::optional<std::string> old_;
};

// Two seconds of a 440 Hz tone, stereo.
std::vector<int16_t> Tone() {
    std::vector<int16_t> out;
    for (int i = 0; i < 88200; ++i) {
        const auto v = int16_t(8000 * std::sin(2 * 3.14159265358979 * 440 * i / 44100.0));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

TEST_F(PoolDesktop, AnImportedMp3IsRenamedAndDeletedInMySounds) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    const fs::path user = run.Home() / "user";
    HomeFolder home(user);
    kv::test::WriteMp3((user / "tone.mp3").string(), Tone(), 2, 44100);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const fs::path list = run.Data() / "d_Kuvo5.inf", wav = run.Data() / "WEBWAVES" / "tone.wav";

    // Ctrl+I, a double click on the MP3: decoded beside the user's data, a new
    // sample.
    ASSERT_TRUE(ThroughFileDialog("i", "")) << "Ctrl+I";
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the import listed", [&] { return Listed(list, "tone.wav"); }, [&] { return ListSeen(list); }));
    MappedWav decoded;
    ASSERT_EQ(decoded.Open(wav.string(), WavLimits{.maxDataBytes = uint64_t(1) << 31}), WavStatus::Ok);
    EXPECT_EQ(decoded.Format().sampleRate, 44100u);
    EXPECT_EQ(decoded.Format().channels, 2u);
    EXPECT_NEAR(double(decoded.Frames()), 88200.0, 4000.0);
    decoded.Close();

    // "My sounds" shows it.
    const Place view = InPool("SP_SAMPLE_WINDOW");
    ASSERT_TRUE(OpenPool());
    ASSERT_TRUE(Category("SP_MYSOUNDS", "mysounds"));
    ASSERT_TRUE(ViewLit("a clip in My sounds", view, "mysounds"));

    // Rename: the list holds the new name, the file stays.
    ASSERT_TRUE(SampleMenu(view, 5, "rename"));
    const std::vector<uint32_t> asked = BoxText();
    // The sample's path is longer than the box is wide: it is shortened
    // with an ellipsis inside its line.
    EXPECT_TRUE(PathLineEndsInDots("rename-path")) << "the path line is cut off at the box's edge";
    TypeInBox("drone");
    run.Grab("rename-typed");
    run.Click(InBox("DB_BUTTON1"));
    // The record keeps its file's name; the title is the new name.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the rename saved", [&] { return Listed(list, "drone"); }, [&] { return ListSeen(list); }));
    EXPECT_TRUE(fs::exists(wav));
    run.Grab("renamed");

    // A shipped loop's name (in another case): the sample takes it with a
    // number, as any taken name does; then it is named back.
    ASSERT_TRUE(SampleMenu(view, 5, "taken"));
    TypeInBox("straight beat 01");
    run.Click(InBox("DB_BUTTON1"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the box gone and the taken name saved", [&] { return !BoxShown() && Listed(list, "straight beat 01"); },
        [&] { return std::string(BoxShown() ? "the box, " : "no box, ") + ListSeen(list); }));
    run.Grab("taken-renamed");
    ASSERT_TRUE(SampleMenu(view, 5, "back"));
    TypeInBox("drone");
    run.Click(InBox("DB_BUTTON1"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the box gone and the name back saved", [&] { return !BoxShown() && Listed(list, "drone"); },
        [&] { return std::string(BoxShown() ? "the box, " : "no box, ") + ListSeen(list); }));

    // A saved list that cannot be written (a folder stands where it is
    // renamed to, for any user): the box says so, the old name stays.
    ASSERT_TRUE(SampleMenu(view, 5, "unwritable"));
    TypeInBox("other");
    const fs::path aside = run.Data() / "d_Kuvo5.inf.aside";
    fs::rename(list, aside);
    fs::create_directories(list / "x");
    run.Click(InBox("DB_BUTTON1"));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "a message in the box", [&] { return BoxShown() && BoxText() != asked; },
        [&] { return std::string(BoxShown() ? "the box with the question's text" : "no box"); }));
    run.Grab("unwritable-told");
    fs::remove_all(list);
    fs::rename(aside, list);
    EXPECT_TRUE(Listed(list, "drone"));
    EXPECT_FALSE(Listed(list, "other"));
    run.Click(InBox("DB_BUTTON1"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the message box gone", [&] { return !BoxShown(); }));

    // Delete asks first; Yes: the sample leaves the list and the view, its
    // file stays.
    ASSERT_TRUE(SampleMenu(view, 6, "delete"));
    run.Click(InBox("DB_BUTTON1"));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the delete saved", [&] { return !Listed(list, "drone"); }, [&] { return ListSeen(list); }));
    EXPECT_TRUE(ViewLit("the sample gone from the view", view, "deleted", false));
    EXPECT_TRUE(fs::exists(wav));
}

// One second of a 440 Hz tone as a WAV file of the given encoding (tag 1 PCM,
// 3 float), rate and channel count.
void WriteToneWav(const fs::path& path, uint16_t tag, uint16_t bits, uint32_t rate, uint16_t channels) {
    const auto block = uint16_t(channels * bits / 8);
    kv::test::WavBytes body;
    for (uint32_t i = 0; i < rate; ++i) {
        const double v = 0.25 * std::sin(2 * 3.14159265358979 * 440 * i / double(rate));
        for (uint16_t c = 0; c < channels; ++c) {
            if (tag == 3) {
                const float f = float(v);
                uint32_t word = 0;
                std::memcpy(&word, &f, 4);
                body.U32(word);
            } else if (bits == 24) {
                const auto w = uint32_t(int32_t(v * 8388607));
                body.U16(uint16_t(w & 0xFFFF)).Raw(1, uint8_t(w >> 16));
            } else {
                body.U16(uint16_t(int16_t(v * 32767)));
            }
        }
    }
    const auto bytes =
        kv::test::WavBytes().Riff().Fmt(tag, channels, rate, bits, block).Chunk("data", body.Body()).Done();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Ctrl+I takes WAV files of the common encodings, rates and channel counts:
// each arrives in "My sounds" as a second of 44.1 kHz 16-bit sound with its
// own channel count (a mono file stays mono).
TEST_F(PoolDesktop, CommonWavFilesAreImportedInTheWorkingFormat) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    const struct {
        const char* name;
        uint16_t tag, bits;
        uint32_t rate;
        uint16_t channels;
    } cases[] = {{"stereo48k", 1, 16, 48000, 2},
                 {"mono22k", 1, 16, 22050, 1},
                 {"deep24", 1, 24, 44100, 2},
                 {"float32", 3, 32, 48000, 2}};
    const fs::path user = run.Home() / "user";
    HomeFolder home(user);
    for (const auto& c : cases) WriteToneWav(user / (std::string(c.name) + ".wav"), c.tag, c.bits, c.rate, c.channels);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const fs::path list = run.Data() / "d_Kuvo5.inf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = std::string(c.name) + ".wav";
        ASSERT_TRUE(ThroughFileDialog("i", c.name)) << "Ctrl+I";
        ASSERT_TRUE(ProgramDesktop::WaitFor(
            "the import listed", [&] { return Listed(list, title); }, [&] { return ListSeen(list); }));
        MappedWav taken;
        ASSERT_EQ(taken.Open((run.Data() / "WEBWAVES" / title).string(), WavLimits{.maxDataBytes = uint64_t(1) << 31}),
                  WavStatus::Ok);
        EXPECT_EQ(taken.Format().sampleRate, 44100u);
        EXPECT_EQ(taken.Format().channels, c.channels);
        EXPECT_EQ(taken.Format().bitsPerSample, 16u);
        EXPECT_NEAR(double(taken.Frames()), 44100.0, 100.0);
    }
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
