// The real program on a private X desktop, with its per-user folders in a
// temporary folder: it starts on black, a second start ends at once, and a
// termination ends it cleanly (status 0, the persistence written, the lock
// released). Driven by the mouse and the keyboard on the default skin, MAIN
// shows the skin's own pictures where the skin database places its elements,
// buttons light up under the mouse, the credits open and close, and the
// end-program question closes on Esc and ends the program on Yes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "shell/core/Startup.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/kv_Mix.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

TEST(Vimba50Desktop, StartsOnBlackAndEndsCleanly) {
    constexpr int kW = 1700, kH = 1100;
    ProgramDesktop run({.width = kW, .height = kH, .name = "start"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const fs::path& home = run.Home();

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    // The black background window over the whole screen; the scenes are
    // composed into it.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "a window over the whole screen",
        [&] {
            for (const Box& b : MappedWindows(desk.DisplayName()))
                if (b.x == 0 && b.y == 0 && b.w == kW && b.h == kH) return true;
            return false;
        },
        [&] {
            std::string windows = "mapped windows:";
            for (const Box& b : MappedWindows(desk.DisplayName()))
                windows += " " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
                           std::to_string(b.h);
            return windows;
        }));
    EXPECT_EQ(desk.GetPixel(2, 2), 0u);
    EXPECT_EQ(desk.GetPixel(kW - 3, kH - 3), 0u);
    EXPECT_FALSE(first.WaitEnd(100ms));
    EXPECT_TRUE(fs::exists(run.Data() / "Mix" / "start.mix"));

    {
        ProgramProcess second(home, desk.DisplayName(), KV_VIMBA50);
        ASSERT_GT(second.pid, 0);
        ASSERT_TRUE(second.WaitEnd(kv::test::kWaitBound)) << "a second start kept running";
        EXPECT_EQ(second.ExitCode(), 0);
    }
    EXPECT_FALSE(first.WaitEnd(100ms)) << "the first start ended with the second";

    EXPECT_TRUE(run.Terminate());
    EXPECT_TRUE(fs::exists(home / "config" / "Vimba50" / "persist.ini"));
    // The animator started with the rest: its module and pictures are there.
    EXPECT_EQ(run.Log().find("start-up block failed: 3D animator"), std::string::npos) << run.Log();
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire(home / "run" / "Vimba50.lock")) << "the lock was not released";
    lock.Release();
}

TEST(Vimba50Desktop, MainShowsTheSkinAndTheBoxAndCreditsAnswer) {
    ProgramDesktop run({.name = "skin"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const fs::path& home = run.Home();
    SkinPlaces& skin = run.Skin();
    const kv::skin::ZkSceneRecord* main = skin.Scene("MAIN");
    const kv::skin::ZkSceneRecord* box = skin.Scene("DIALOGBOX");
    ASSERT_TRUE(main && box);
    // MAIN is centred on the screen.
    const int32_t ox = run.MainX(), oy = run.MainY();
    auto place = [&](const std::string& name) { return run.PlaceOf(name); };

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    const Place arranger = place("MA_MAIN");
    const Picture arrangerActive = skin.PictureOf(skin.Element("MA_MAIN")->Active);
    ASSERT_GT(arrangerActive.width, 4);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "MAIN shown", [&] { return run.Shows(arranger, arrangerActive, 3, 3); },
        [&] { return run.ShowsSeen(arranger, arrangerActive, 3, 3); }));

    // Sampled pixels of the start states' pictures, away from the captions
    // drawn at run time: corners inset by three pixels and the middle of the
    // left edge.
    const std::pair<const char*, bool> sampled[] = {
        {"MA_MAIN", true},          {"MA_MIXER", false},   {"MA_IMPRESSUM", false},   {"MA_CLOSE", false},
        {"MA_TEXT_TRACK01", false}, {"MA_TAKT_01", false}, {"MA_DISPLAY_NAME", false}};
    for (const auto& [name, active] : sampled) {
        const kv::skin::ZkElementRecord* e = skin.Element(name);
        ASSERT_TRUE(e) << name;
        const Picture pic = skin.PictureOf(active ? e->Active : e->Passive);
        ASSERT_EQ(pic.width, e->width) << name;
        ASSERT_EQ(pic.height, e->height) << name;
        const Place p = place(name);
        for (const auto& [px, py] : {std::pair{3, 3},
                                     {e->width - 4, 3},
                                     {3, e->height - 4},
                                     {e->width - 4, e->height - 4},
                                     {1, e->height / 2}})
            EXPECT_TRUE(run.Shows(p, pic, px, py))
                << name << " at " << px << "," << py << ": screen " << std::hex << desk.GetPixel(p.x + px, p.y + py)
                << " picture " << pic.At(px, py);
    }
    EXPECT_EQ(desk.GetPixel(2, 2), 0u) << "MAIN lies on black";

    // A button lights up under the mouse.
    const Place mixer = place("MA_MIXER");
    const Picture mixerOver = skin.PictureOf(skin.Element("MA_MIXER")->PassiveRollover);
    ASSERT_GT(mixerOver.width, 4);
    desk.MoveTo(mixer.Cx(), mixer.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the mixer button's rollover", [&] { return run.Shows(mixer, mixerOver, 3, 3); },
        [&] { return run.ShowsSeen(mixer, mixerOver, 3, 3); }));

    // The credits over MAIN, closed by their button, by Esc and by a move of
    // 50 pixels.
    const Place credits = place("MA_IMPRESSUM");
    const int32_t mx = ox + main->windowWidth / 2, my = oy + main->windowHeight / 2;
    // The middle of MAIN shows its background until the credits cover it.
    const uint32_t songView = desk.GetPixel(mx, my);
    auto open = [&] {
        desk.Click(credits.Cx(), credits.Cy());
        return ProgramDesktop::Wait([&] { return desk.GetPixel(mx, my) != songView; });
    };
    auto closed = [&] { return ProgramDesktop::Wait([&] { return desk.GetPixel(mx, my) == songView; }); };
    ASSERT_TRUE(open()) << "the credits did not open";
    desk.Click(credits.Cx(), credits.Cy());
    EXPECT_TRUE(closed()) << "the credits button did not close them";
    ASSERT_TRUE(open());
    desk.GetKey("Escape");
    EXPECT_TRUE(closed()) << "Esc did not close the credits";
    ASSERT_TRUE(open());
    desk.MoveTo(credits.Cx(), credits.Cy() + 60);
    EXPECT_TRUE(closed()) << "a move of 60 pixels did not close the credits";

    // The end-program question in the skinned box: Esc returns, Yes ends.
    const Place close = place("MA_CLOSE");
    const kv::skin::ZkElementRecord* yes = skin.Element("DB_BUTTON1");
    ASSERT_TRUE(yes);
    auto boxAt = [&](int32_t& bx, int32_t& by) {
        for (const Box& b : MappedWindows(desk.DisplayName()))
            if (b.w == box->windowWidth && b.h == box->windowHeight) {
                bx = b.x, by = b.y;
                return true;
            }
        return false;
    };
    int32_t bx = 0, by = 0;
    desk.Click(close.Cx(), close.Cy());
    ASSERT_TRUE(ProgramDesktop::WaitFor("the box mapped", [&] { return boxAt(bx, by); }));
    const Picture yesPicture = skin.PictureOf(yes->Passive);
    const Place yesPlace{bx + yes->left, by + yes->top, yes->width, yes->height};
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the box's Yes button", [&] { return run.Shows(yesPlace, yesPicture, 3, 3); },
        [&] { return run.ShowsSeen(yesPlace, yesPicture, 3, 3); }));
    // The question needs no check box: it is hidden, showing its invisible picture.
    const kv::skin::ZkElementRecord* check = skin.Element("DB_CHECKBOX");
    ASSERT_TRUE(check);
    const Picture checkHidden = skin.PictureOf(check->Invisible);
    ASSERT_EQ(checkHidden.width, check->width);
    const Place checkPlace{bx + check->left, by + check->top, check->width, check->height};
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the check box hidden", [&] { return run.Shows(checkPlace, checkHidden, check->width / 2, check->height / 2); },
        [&] { return run.ShowsSeen(checkPlace, checkHidden, check->width / 2, check->height / 2); }));
    desk.GetKey("Escape");
    EXPECT_TRUE(ProgramDesktop::WaitFor("Esc's box closed", [&] { return !boxAt(bx, by); }));
    EXPECT_FALSE(first.WaitEnd(200ms)) << "Esc ended the program";

    // A click on the same spot right after the box closed is taken, and so is
    // a click on Yes the moment the box is there.
    desk.Click(close.Cx(), close.Cy());
    ASSERT_TRUE(
        ProgramDesktop::WaitFor("the box of the click right after the box closed", [&] { return boxAt(bx, by); }));
    const Place yesAgain{bx + yes->left, by + yes->top, yes->width, yes->height};
    desk.Click(yesAgain.Cx(), yesAgain.Cy());
    ASSERT_TRUE(first.WaitEnd(kv::test::kWaitBound)) << "Yes did not end the program";
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_TRUE(fs::exists(home / "config" / "Vimba50" / "persist.ini"));
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire(home / "run" / "Vimba50.lock")) << "the lock was not released";
    lock.Release();
}

// ---- screenshots at the common screen sizes
// MAIN, the credits and the message box on screens of several sizes: each
// lies wholly on the screen, MAIN centred and the others over it, showing the
// skin's own pictures where the skin database places their elements. The
// grabs stay in the build's artefact folder.
struct ScreenCase {
    int width, height;
};

class Vimba50Screens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Vimba50Screens, MainCreditsAndBoxShowTheSkinOnTheScreen) {
    const int kW = GetParam().width, kH = GetParam().height;
    const std::string size = std::to_string(kW) + "x" + std::to_string(kH);
    ProgramDesktop run({.width = kW, .height = kH, .name = "screens-" + size});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    SkinPlaces& skin = run.Skin();
    const kv::skin::ZkSceneRecord* main = skin.Scene("MAIN");
    const kv::skin::ZkSceneRecord* credits = skin.Scene("IMPRESSUM");
    const kv::skin::ZkSceneRecord* box = skin.Scene("DIALOGBOX");
    ASSERT_TRUE(main && credits && box);
    ASSERT_LE(main->windowWidth, kW) << "MAIN is wider than the screen";
    ASSERT_LE(main->windowHeight, kH) << "MAIN is higher than the screen";
    const int32_t ox = run.MainX(), oy = run.MainY();

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    auto showsElement = [&](const std::string& name, int32_t left, int32_t top, bool active) {
        return run.ShowsElement(name, left, top, active);
    };
    auto place = [&](const std::string& name) { return run.PlaceOf(name); };

    // MAIN, centred on black.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "MAIN shown", [&] { return bool(showsElement("MA_MAIN", ox, oy, true)); },
        [&] { return std::string(showsElement("MA_MAIN", ox, oy, true).message()); }));
    // MAIN's elements are drawn as the start goes on: each is awaited.
    for (const std::string name :
         {"MA_MIXER", "MA_IMPRESSUM", "MA_CLOSE", "MA_TEXT_TRACK01", "MA_TAKT_01", "MA_TAKT_20", "MA_DISPLAY_NAME"})
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            name + " shown", [&] { return bool(showsElement(name, ox, oy, false)); },
            [&] { return std::string(showsElement(name, ox, oy, false).message()); }));
    EXPECT_EQ(desk.GetPixel(0, 0), 0u);
    EXPECT_TRUE(run.Grab("main"));

    // The credits over MAIN.
    const Place open = place("MA_IMPRESSUM");
    desk.Click(open.Cx(), open.Cy());
    const int32_t cx = ox + credits->windowLeft, cy = oy + credits->windowTop;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the credits shown", [&] { return bool(showsElement("IM_BACKGROUND_OBEN", cx, cy, false)); },
        [&] { return std::string(showsElement("IM_BACKGROUND_OBEN", cx, cy, false).message()); }));
    EXPECT_TRUE(showsElement("IM_BACKGROUND_UNTEN", cx, cy, false));
    EXPECT_TRUE(run.Grab("impressum"));
    desk.GetKey("Escape");
    ASSERT_TRUE(ProgramDesktop::WaitFor("the credits gone",
                                        [&] { return !showsElement("IM_BACKGROUND_OBEN", cx, cy, false); }));

    // The end-program question in the message box, over MAIN.
    const Place close = place("MA_CLOSE");
    desk.Click(close.Cx(), close.Cy());
    const int32_t bx = ox + box->windowLeft, by = oy + box->windowTop;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the box over MAIN", [&] { return bool(showsElement("DB_BUTTON1", bx, by, false)); },
        [&] { return std::string(showsElement("DB_BUTTON1", bx, by, false).message()); }));
    EXPECT_TRUE(showsElement("DB_BUTTON2", bx, by, false));
    const kv::skin::ZkElementRecord* background = skin.Element("DB_BACKGROUND");
    ASSERT_TRUE(background);
    const Picture backgroundPicture = skin.PictureOf(background->Passive);
    ASSERT_EQ(backgroundPicture.width, background->width);
    const int32_t inside = background->height / 2;
    EXPECT_TRUE(Near(desk.GetPixel(bx + 8, by + inside), backgroundPicture.At(8, inside)));
    EXPECT_TRUE(run.Grab("dialogbox"));
    desk.GetKey("Escape");
    EXPECT_TRUE(ProgramDesktop::WaitFor("the box gone", [&] { return !showsElement("DB_BUTTON1", bx, by, false); }));

    EXPECT_TRUE(run.Terminate());
}

// 1600 x 1000: the level the screen picks would make MAIN higher than it.
INSTANTIATE_TEST_SUITE_P(CommonSizes, Vimba50Screens,
                         ::testing::Values(ScreenCase{1024, 768}, ScreenCase{1280, 1024}, ScreenCase{1920, 1080},
                                           ScreenCase{1600, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A start-up that fails shows a plain message box; a termination signal
// still ends the program while it is up, and the box goes with it.
TEST(Vimba50Desktop, TerminationEndsThePlainErrorBox) {
    const fs::path built = ProgramDesktop::ProgramFolder();
    ProgramDesktop run({.width = 1024, .height = 768, .name = "plainbox", .skin = false});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const fs::path& home = run.Home();
    // A program folder with the program and its libraries but no skin.
    const fs::path folder = home / "program";
    fs::create_directories(folder);
    fs::copy_file(KV_VIMBA50, folder / "Vimba50");
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), folder / entry.path().filename());

    ProgramProcess& failing = run.Launch((folder / "Vimba50").string());
    ASSERT_GT(failing.pid, 0);
    auto boxUp = [&] {
        for (unsigned long w : desk.Stacking())
            if (desk.GetTitle(w) == "Fatal Error") return true;
        return false;
    };
    ASSERT_TRUE(ProgramDesktop::WaitFor("a plain message box titled Fatal Error", boxUp));
    EXPECT_FALSE(failing.WaitEnd(200ms)) << "the program did not wait for the box";
    ::kill(failing.pid, SIGTERM);
    ASSERT_TRUE(failing.WaitEnd(kv::test::kWaitBound)) << "the signal did not end the program";
    EXPECT_TRUE(ProgramDesktop::WaitFor("the message box gone", [&] { return !boxUp(); }));
}

// ---- song state: the bar ruler and the wind keys on the real program

TEST(Vimba50Desktop, TheRulerTakesAClickAndTheArrowKeyWindsTheSong) {
    // The debug log tells which bar the song was wound to.
    ProgramDesktop run({.name = "ruler", .log = true});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_TRUE(main);
    const int32_t ox = run.MainX(), oy = run.MainY();
    auto place = [&](const std::string& name) { return run.PlaceOf(name); };

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    const Place cell1 = place("MA_TAKT_01"), cell5 = place("MA_TAKT_05");
    // The song starts on bar 1: its cell shows the play colour.
    ASSERT_TRUE(ProgramDesktop::WaitFor("bar 1 marked", [&] { return PlayColouredPixels(desk, cell1) > 0; }));
    EXPECT_EQ(PlayColouredPixels(desk, cell5), 0);

    run.Click(cell5);
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("cell 5 in the play colour", [&] { return PlayColouredPixels(desk, cell5) > 0; }));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "bar 1 out of the play colour", [&] { return PlayColouredPixels(desk, cell1) == 0; },
        [&] { return std::to_string(PlayColouredPixels(desk, cell1)) + " play-coloured pixels"; }));

    // "->" held: a bar at once, the next once the first repeat is due. The
    // key is let go when the log shows the second step, so a busy machine
    // that runs the program late only makes the test wait longer.
    desk.MoveTo(ox + main->windowWidth / 2, oy + main->windowHeight / 2);
    const size_t logBefore = run.Log().size();
    auto seeks = [&] {
        // The bars the song was wound to since the key went down, in order.
        std::vector<std::string> bars;
        const std::string log = run.Log(), mark = "AudioSeekToBar: ";
        for (size_t at = log.find(mark, std::min(logBefore, log.size())); at != std::string::npos;
             at = log.find(mark, at + 1))
            bars.push_back(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
        return bars;
    };
    desk.KeyDown("Right");
    const ::testing::AssertionResult twoSteps =
        kv::test::WaitForValue("two steps of the held key in the log", seeks,
                               [](const std::vector<std::string>& b) { return b.size() >= 2; }, {.rest = 50ms});
    desk.KeyUp("Right");
    ASSERT_TRUE(twoSteps);
    const std::vector<std::string> bars = seeks();
    EXPECT_EQ(bars[0], "1") << "the first step did not wind the song to bar 2";
    EXPECT_EQ(bars[1], "2") << "the first repeat did not wind the song to bar 3";

    EXPECT_TRUE(run.Terminate());
}

// The mixer opened with the arranger's mixer button: its strips lie beside
// the track names, and the first strip's volume and pan follow the mouse.
// The screen with the mixer is kept.
TEST(Vimba50Desktop, TheMixerOpensAndItsFirstStripFollowsTheMouse) {
    ProgramDesktop run({.name = "mixer", .log = true});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    SkinPlaces& skin = run.Skin();
    ASSERT_TRUE(skin.Scene("MAIN") && skin.Scene("MIXER"));
    // Elements of MAIN, or of a scene laid into it at its window's place.
    auto place = [&](const std::string& name, const std::string& in = "") { return run.PlaceOf(name, in); };

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    const Place arranger = place("MA_MAIN");
    const Picture arrangerActive = skin.PictureOf(skin.Element("MA_MAIN")->Active);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "MAIN shown", [&] { return run.Shows(arranger, arrangerActive, 3, 3); },
        [&] { return run.ShowsSeen(arranger, arrangerActive, 3, 3); }));

    const Place mixerButton = place("MA_MIXER");
    run.Click(mixerButton);
    const Place solo = place("MX_SOLO01", "MIXER");
    const Picture soloPassive = skin.PictureOf(skin.Element("MX_SOLO01")->Passive);
    ASSERT_GT(soloPassive.width, 4);
    const ::testing::AssertionResult opened = ProgramDesktop::WaitFor(
        "the mixer open, its first solo button shown", [&] { return run.Shows(solo, soloPassive, 3, 3); },
        [&] { return run.ShowsSeen(solo, soloPassive, 3, 3); });
    if (!opened) {
        run.Grab("not-open");
        std::cout << run.Log();
    }
    ASSERT_TRUE(opened);

    // A horizontal scroller's head is as wide as the scroller is high; the
    // value runs over the rest of the track, 500 in the middle.
    // The skin follows a held head by polling the pointer, so the drag holds
    // still before and after it moves (the fixture's drag).
    auto drag = [&](const Place& s, double from, double to) {
        const int32_t travel = s.w - s.h;
        const int32_t x0 = s.x + s.h / 2 + int32_t(travel * from), x1 = s.x + s.h / 2 + int32_t(travel * to);
        run.Drag(x0, s.Cy(), x1, s.Cy());
    };
    const Place volume = place("MX_VOL_01", "MIXER"), pan = place("MX_PAN_01", "MIXER");
    // A new song's strips stand at 500: the volume head starts in the middle
    // of its track, and is dragged from there to a quarter.
    const int32_t volumeMiddle = volume.x + volume.h / 2 + (volume.w - volume.h) / 2;
    const uint32_t headAtMiddle = desk.GetPixel(volumeMiddle, volume.Cy());
    drag(volume, 0.5, 0.25);
    drag(pan, 0.5, -0.2);  // past the left end: fully left
    // The volume head left the middle of its track.
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the volume head moved", [&] { return desk.GetPixel(volumeMiddle, volume.Cy()) != headAtMiddle; },
        [&] { return kv::test::PixelText(desk.GetPixel(volumeMiddle, volume.Cy())); }));
    EXPECT_TRUE(run.Grab("open"));

    EXPECT_TRUE(run.Terminate());
}

// A new user saves the song and exports it through the skinned dialogs:
// Ctrl+S, a name, Enter writes the mix into the user's Mix folder; Ctrl+E, a
// name, Enter writes a wave file of the working format into MIXWAVES.
// The dialogs open inside the program's background window, over the middle of
// the arranger: that spot changes while one is open.
TEST(Vimba50Desktop, ANewUserSavesAndExportsThroughTheDialogs) {
    const fs::path program = ProgramDesktop::ProgramFolder();
    if (!fs::exists(program / "libkV_UniDialog.so")) GTEST_SKIP() << "the file chooser is not built";
    ProgramDesktop run({.name = "dialogs"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_TRUE(main);
    const int32_t ox = run.MainX(), oy = run.MainY();
    const Place cell1 = run.PlaceOf("MA_TAKT_01");

    ProgramProcess& first = run.Launch();
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(
        ProgramDesktop::WaitFor("the program up, bar 1 marked", [&] { return PlayColouredPixels(desk, cell1) > 0; }));
    const int32_t cx = ox + main->windowWidth / 2, cy = oy + main->windowHeight / 2;
    desk.MoveTo(cx, cy - 200);
    ASSERT_TRUE(run.WaitTakenIn("the pointer above MAIN's middle"));
    const uint32_t closed = run.SettledPixel(cx, cy);
    auto dialogShown = [&] { return desk.GetPixel(cx, cy) != closed; };

    const fs::path data = run.Data();
    struct Case {
        const char* key;
        const char* title;
        fs::path file;
    };
    const Case cases[] = {{"s", "Save song", data / "Mix" / "first.mix"},
                          {"e", "Export song as WAV", data / "MIXWAVES" / "first.wav"}};
    for (const Case& c : cases) {
        run.CtrlKey(c.key);
        ASSERT_TRUE(ProgramDesktop::WaitFor(std::string(c.title) + " open", dialogShown,
                                            [&] { return kv::test::PixelText(desk.GetPixel(cx, cy)); }));
        // Keys typed before the dialog has drawn its name field would go to
        // the arranger.
        ASSERT_TRUE(run.WaitTakenIn(std::string(c.title) + " drawn"));
        run.Type("first");
        desk.GetKey("Return");
        EXPECT_TRUE(ProgramDesktop::WaitFor(c.file.string() + " written", [&] { return fs::exists(c.file); }));
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            std::string(c.title) + " closed", [&] { return !dialogShown(); },
            [&] { return kv::test::PixelText(desk.GetPixel(cx, cy)); }));
        EXPECT_TRUE(run.Grab(c.key));
    }
    EXPECT_EQ(kv_Mix::MixErkennung((data / "Mix" / "first.mix").string()),
              kv_Mix::MixErkennung((program / "start.mix").string()));
    EXPECT_TRUE(WavCheck((data / "MIXWAVES" / "first.wav").string()));

    EXPECT_TRUE(run.Terminate());
}

// A preset of the master echo is chosen with one click on its row, as in
// any list that drops down: "Dub" (the fifth type) lights type 5 alone.
TEST(Vimba50Desktop, AnEchoPresetClickedInItsListApplies) {
    ProgramDesktop run({.name = "presets"});
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    run.Click(run.PlaceOf("MA_MIXER"));
    const kv::skin::ZkSceneRecord* effects = run.Skin().Scene("MIXEREFFECTS");
    ASSERT_TRUE(effects);
    const int32_t ex = run.MainX() + effects->windowLeft, ey = run.MainY() + effects->windowTop;
    const auto lit = [&](const char* type, bool on) { return bool(run.ShowsElement(type, ex, ey, on)); };
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the mixer's effects with echo type 1 lit",
        [&] { return lit("MX_ECHO_EINS", true) && lit("MX_ECHO_FUENF", false); },
        [&] { return std::string(run.ShowsElement("MX_ECHO_EINS", ex, ey, true).message()); }));
    const Place combo = run.PlaceOf("MX_COMBOBOX_ECHO", "MIXEREFFECTS");
    run.Click({combo.x + combo.w - combo.h / 2, combo.y, 1, combo.h});
    // The list drops below the box with the chosen row ("Slap back", the
    // first) in the selection's blue; its height is the row height.
    const auto blue = [&](int32_t y) {
        const uint32_t c = run.Desk().GetPixel(combo.x + combo.w - 12, y);
        return int32_t(c & 0xFF) > int32_t((c >> 16) & 0xFF) + 60;
    };
    // The selected row's top and height, once the list has finished
    // dropping: a look taken while it is drawn finds a row cut short.
    const auto selected = [&] {
        int32_t top = -1, row = 0;
        for (int32_t y = combo.y + combo.h; y < combo.y + 3 * combo.h && top < 0; ++y)
            if (blue(y)) top = y;
        while (top >= 0 && blue(top + row)) ++row;
        return std::pair{top, row};
    };
    std::pair<int32_t, int32_t> band;
    ASSERT_TRUE(run.WaitForStill(
        "the preset list dropped down", selected, band,
        [](const std::pair<int32_t, int32_t>& b) { return b.first >= 0 && b.second > 4; },
        [](const std::pair<int32_t, int32_t>& b) {
            return "the selected row at " + std::to_string(b.first) + ", " + std::to_string(b.second) + " high";
        }));
    const auto [top, row] = band;
    run.Grab("presets-open");
    run.Click({combo.x + 20, top + 7 * row, 1, row});
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "Dub's echo type 5 lit alone", [&] { return lit("MX_ECHO_FUENF", true) && lit("MX_ECHO_EINS", false); },
        [&] {
            return std::string("type 5 ") + (lit("MX_ECHO_FUENF", true) ? "lit" : "out") + ", type 1 " +
                   (lit("MX_ECHO_EINS", false) ? "out" : "lit");
        }));
    run.Grab("presets-dub");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
