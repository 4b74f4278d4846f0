// The real program on a private X desktop, with its per-user folders in a
// temporary folder: it starts on black, a second start ends at once, and a
// termination ends it cleanly (status 0, the persistence written, the lock
// released). Driven by the mouse and the keyboard on the default skin, MAIN
// shows the skin's own pictures where the skin database places its elements,
// buttons light up under the mouse, the credits open and close, and the
// end-program question closes on Esc and ends the program on Yes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kv/skin/database.h"
#include "kv/skin/skin_paths.h"
#include "shell/core/ScreenLevel.h"
#include "shell/core/Startup.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/kv_Mix.h"
#include "testing/XDesktop.h"

// Last: its macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>

extern char** environ;

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Program {
    pid_t pid = 0;
    int status = -1;
    bool ended = false;

    Program(const fs::path& home, const std::string& display, std::string path = KV_VIMBA50) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            for (const char* drop : {"DISPLAY=", "XDG_", "SDL_VIDEODRIVER=", "ASAN_OPTIONS="})
                if (v.rfind(drop, 0) == 0) goto skip;
            env.push_back(v);
        skip:;
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
        env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        // SDL's desktop libraries keep a few allocations to the end.
        env.push_back("ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=0");
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid = 0;
    }
    ~Program() {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    // True once it ended within the time.
    bool waitEnd(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!ended && std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                ended = true;
            else
                std::this_thread::sleep_for(20ms);
        }
        return ended;
    }
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

struct Box {
    int x, y, w, h;
};

// Every mapped window on the screen, in screen coordinates (frames and
// clients alike, so whatever the window manager does with the program's
// windows they are found).
// A window that vanishes while it is walked (a box closing) is no error.
extern "C" int ignoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<Box> mappedWindows(const std::string& display) {
    std::vector<Box> out;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return out;
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(d);
    std::vector<Window> todo{root};
    while (!todo.empty()) {
        const Window w = todo.back();
        todo.pop_back();
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(d, w, &r, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i) todo.push_back(children[i]);
            if (children) XFree(children);
        }
        XWindowAttributes a;
        if (w == root || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(d, w, root, 0, 0, &sx, &sy, &child);
        out.push_back({sx, sy, a.width, a.height});
    }
    XCloseDisplay(d);
    return out;
}

TEST(Vimba50Desktop, StartsOnBlackAndEndsCleanly) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    constexpr int kW = 1700, kH = 1100;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    // The black background window over the whole screen; the scenes are
    // composed into it.
    int x = 0, y = 0, w = 0, h = 0;
    const bool shown = kv::testing::XDesktop::Until(
        [&] {
            for (const Box& b : mappedWindows(desk.DisplayName()))
                if (b.x == 0 && b.y == 0 && b.w == kW && b.h == kH) {
                    x = b.x, y = b.y, w = b.w, h = b.h;
                    return true;
                }
            return false;
        },
        [] { std::this_thread::sleep_for(50ms); }, 20s);
    if (!shown) {
        for (const Box& b : mappedWindows(desk.DisplayName()))
            ADD_FAILURE() << "window " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    ASSERT_TRUE(shown) << "no window appeared";
    EXPECT_EQ(desk.GetPixel(2, 2), 0u);
    EXPECT_EQ(desk.GetPixel(kW - 3, kH - 3), 0u);
    EXPECT_FALSE(first.waitEnd(100ms));
    EXPECT_TRUE(fs::exists(home / "data" / "Vimba50" / "Mix" / "start.mix"));

    {
        Program second(home, desk.DisplayName());
        ASSERT_GT(second.pid, 0);
        ASSERT_TRUE(second.waitEnd(5s)) << "a second start kept running";
        EXPECT_EQ(second.exitCode(), 0);
    }
    EXPECT_FALSE(first.waitEnd(100ms)) << "the first start ended with the second";

    ::kill(first.pid, SIGTERM);
    ASSERT_TRUE(first.waitEnd(5s));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(fs::exists(home / "config" / "Vimba50" / "persist.ini"));
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire(home / "run" / "Vimba50.lock")) << "the lock was not released";
    lock.Release();
    fs::remove_all(home);
}

// A 24-bit BMP as the content generator writes it (bottom-up rows padded to
// four bytes); 0xRRGGBB per pixel.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture readBmp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture pic;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return pic;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    const uint32_t offset = u32(10);
    const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    if (uint8_t(b[28]) != 24 || w <= 0 || h == 0) return pic;
    const bool bottomUp = h > 0;
    const int32_t rows = bottomUp ? h : -h;
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (b.size() < offset + stride * size_t(rows)) return pic;
    pic.width = w;
    pic.height = rows;
    pic.pixels.resize(size_t(w) * size_t(rows));
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = offset + stride * size_t(bottomUp ? rows - 1 - y : y);
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = row + size_t(x) * 3;
            pic.pixels[size_t(y) * size_t(w) + size_t(x)] =
                uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at]));
        }
    }
    return pic;
}

// The default skin as the program reads it on a screen of the given size.
struct SkinPlaces {
    std::unique_ptr<kv::skin::ZkDataBaseMaster> db;
    fs::path folder;
    fs::path cache;
    SkinPlaces(const fs::path& programFolder, int32_t screenW, int32_t screenH, const fs::path& cacheRoot)
        : folder(programFolder), cache(cacheRoot) {
        kv::skin::DatabaseEnvironment env;
        env.screenSize = [screenW, screenH] { return kv::skin::ScreenSize{screenW, screenH}; };
        env.cacheRoot = cache;
        db = std::make_unique<kv::skin::ZkDataBaseMaster>(env);
        // The level the program picks: the screen's, unless MAIN would be cut.
        int32_t width = FittingLevelWidth(programFolder, "Kuvo_AM.ini", "MAIN", {screenW, screenH}, cacheRoot);
        if (width == 0) {
            const int level = kv::skin::ChooseResolutionLevel(0, {screenW, screenH}, [](int) { return true; });
            width = kv::skin::ResolutionLevels()[size_t(level - 1)].width;
        }
        bool onlyRaw = false;
        db->ReadDataBase(folder.string(), "Kuvo_AM.ini", false, width, onlyRaw);
    }
    const kv::skin::ZkElementRecord* element(const std::string& name) const {
        const auto i = db->ElementNames().Find(name);
        return i ? &db->Elements()[size_t(*i)] : nullptr;
    }
    const kv::skin::ZkSceneRecord* scene(const std::string& name) const {
        const auto i = db->SceneNames().Find(name);
        return i ? &db->Scenes()[size_t(*i)] : nullptr;
    }
    Picture picture(const std::string& bitmapName) const {
        const auto i = db->BitmapNames().Find(bitmapName);
        if (!i) return {};
        const auto path =
            kv::skin::ResolveInside(folder, kv::skin::AddPaths(db->GetPicPath(), db->Bitmaps()[size_t(*i)].Path));
        return path ? readBmp(*path) : Picture{};
    }
};

bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

struct Place {
    int32_t x, y, w, h;
    int32_t cx() const { return x + w / 2; }
    int32_t cy() const { return y + h / 2; }
};

TEST(Vimba50Desktop, MainShowsTheSkinAndTheBoxAndCreditsAnswer) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    constexpr int kW = 1700, kH = 1100;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-skin-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::create_directories(home / "skincache");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);

    SkinPlaces skin(program, kW, kH, home / "skincache");
    const kv::skin::ZkSceneRecord* main = skin.scene("MAIN");
    const kv::skin::ZkSceneRecord* box = skin.scene("DIALOGBOX");
    ASSERT_TRUE(main && box);
    // MAIN is centred on the screen.
    const int32_t ox = (kW - main->windowWidth) / 2, oy = (kH - main->windowHeight) / 2;
    auto place = [&](const std::string& name) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        EXPECT_TRUE(e) << name;
        return e ? Place{ox + e->left, oy + e->top, e->width, e->height} : Place{0, 0, 0, 0};
    };

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    const Place arranger = place("MA_MAIN");
    const Picture arrangerActive = skin.picture(skin.element("MA_MAIN")->Active);
    ASSERT_GT(arrangerActive.width, 4);
    auto shows = [&](const Place& p, const Picture& pic, int32_t px, int32_t py) {
        return near(desk.GetPixel(p.x + px, p.y + py), pic.at(px, py));
    };
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 20s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };
    ASSERT_TRUE(wait([&] { return shows(arranger, arrangerActive, 3, 3); })) << "MAIN did not show";

    // Sampled pixels of the start states' pictures, away from the captions
    // drawn at run time: corners inset by three pixels and the middle of the
    // left edge.
    const std::pair<const char*, bool> sampled[] = {
        {"MA_MAIN", true},          {"MA_MIXER", false},   {"MA_IMPRESSUM", false},   {"MA_CLOSE", false},
        {"MA_TEXT_TRACK01", false}, {"MA_TAKT_01", false}, {"MA_DISPLAY_NAME", false}};
    for (const auto& [name, active] : sampled) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        ASSERT_TRUE(e) << name;
        const Picture pic = skin.picture(active ? e->Active : e->Passive);
        ASSERT_EQ(pic.width, e->width) << name;
        ASSERT_EQ(pic.height, e->height) << name;
        const Place p = place(name);
        for (const auto& [px, py] : {std::pair{3, 3},
                                     {e->width - 4, 3},
                                     {3, e->height - 4},
                                     {e->width - 4, e->height - 4},
                                     {1, e->height / 2}})
            EXPECT_TRUE(shows(p, pic, px, py)) << name << " at " << px << "," << py << ": screen " << std::hex
                                               << desk.GetPixel(p.x + px, p.y + py) << " picture " << pic.at(px, py);
    }
    EXPECT_EQ(desk.GetPixel(2, 2), 0u) << "MAIN lies on black";

    // A button lights up under the mouse.
    const Place mixer = place("MA_MIXER");
    const Picture mixerOver = skin.picture(skin.element("MA_MIXER")->PassiveRollover);
    ASSERT_GT(mixerOver.width, 4);
    desk.MoveTo(mixer.cx(), mixer.cy());
    EXPECT_TRUE(wait([&] { return shows(mixer, mixerOver, 3, 3); }, 5s)) << "no rollover";

    // The credits over MAIN, closed by their button, by Esc and by a move of
    // 50 pixels.
    const Place credits = place("MA_IMPRESSUM");
    const int32_t mx = ox + main->windowWidth / 2, my = oy + main->windowHeight / 2;
    // The middle of MAIN shows its background until the credits cover it.
    const uint32_t songView = desk.GetPixel(mx, my);
    auto open = [&] {
        desk.Click(credits.cx(), credits.cy());
        return wait([&] { return desk.GetPixel(mx, my) != songView; }, 10s);
    };
    auto closed = [&] { return wait([&] { return desk.GetPixel(mx, my) == songView; }, 10s); };
    ASSERT_TRUE(open()) << "the credits did not open";
    desk.Click(credits.cx(), credits.cy());
    EXPECT_TRUE(closed()) << "the credits button did not close them";
    ASSERT_TRUE(open());
    desk.GetKey("Escape");
    EXPECT_TRUE(closed()) << "Esc did not close the credits";
    ASSERT_TRUE(open());
    desk.MoveTo(credits.cx(), credits.cy() + 60);
    EXPECT_TRUE(closed()) << "a move of 60 pixels did not close the credits";

    // The end-program question in the skinned box: Esc returns, Yes ends.
    const Place close = place("MA_CLOSE");
    const kv::skin::ZkElementRecord* yes = skin.element("DB_BUTTON1");
    ASSERT_TRUE(yes);
    auto boxAt = [&](int32_t& bx, int32_t& by) {
        for (const Box& b : mappedWindows(desk.DisplayName()))
            if (b.w == box->windowWidth && b.h == box->windowHeight) {
                bx = b.x, by = b.y;
                return true;
            }
        return false;
    };
    int32_t bx = 0, by = 0;
    desk.Click(close.cx(), close.cy());
    ASSERT_TRUE(wait([&] { return boxAt(bx, by); }, 10s)) << "no box";
    const Picture yesPicture = skin.picture(yes->Passive);
    const Place yesPlace{bx + yes->left, by + yes->top, yes->width, yes->height};
    EXPECT_TRUE(wait([&] { return shows(yesPlace, yesPicture, 3, 3); }, 5s)) << "the box shows no Yes button";
    // The question needs no check box: it is hidden, showing its invisible picture.
    const kv::skin::ZkElementRecord* check = skin.element("DB_CHECKBOX");
    ASSERT_TRUE(check);
    const Picture checkHidden = skin.picture(check->Invisible);
    ASSERT_EQ(checkHidden.width, check->width);
    const Place checkPlace{bx + check->left, by + check->top, check->width, check->height};
    EXPECT_TRUE(wait([&] { return shows(checkPlace, checkHidden, check->width / 2, check->height / 2); }, 5s))
        << "the check box stays visible";
    desk.GetKey("Escape");
    EXPECT_TRUE(wait([&] { return !boxAt(bx, by); }, 10s)) << "Esc left the box open";
    EXPECT_FALSE(first.waitEnd(200ms)) << "Esc ended the program";

    // A click on the same spot right after the box closed is taken, and so is
    // a click on Yes the moment the box is there.
    desk.Click(close.cx(), close.cy());
    ASSERT_TRUE(wait([&] { return boxAt(bx, by); }, 10s)) << "the click right after the box closed was lost";
    const Place yesAgain{bx + yes->left, by + yes->top, yes->width, yes->height};
    desk.Click(yesAgain.cx(), yesAgain.cy());
    ASSERT_TRUE(first.waitEnd(5s)) << "Yes did not end the program";
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(fs::exists(home / "config" / "Vimba50" / "persist.ini"));
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire(home / "run" / "Vimba50.lock")) << "the lock was not released";
    lock.Release();
    fs::remove_all(home);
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
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    const int kW = GetParam().width, kH = GetParam().height;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const std::string size = std::to_string(kW) + "x" + std::to_string(kH);
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-screens-" + size + "-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::create_directories(home / "skincache");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path grabs = KV_ARTEFACTS_DIR;
    fs::create_directories(grabs);

    SkinPlaces skin(program, kW, kH, home / "skincache");
    const kv::skin::ZkSceneRecord* main = skin.scene("MAIN");
    const kv::skin::ZkSceneRecord* credits = skin.scene("IMPRESSUM");
    const kv::skin::ZkSceneRecord* box = skin.scene("DIALOGBOX");
    ASSERT_TRUE(main && credits && box);
    ASSERT_LE(main->windowWidth, kW) << "MAIN is wider than the screen";
    ASSERT_LE(main->windowHeight, kH) << "MAIN is higher than the screen";
    const int32_t ox = (kW - main->windowWidth) / 2, oy = (kH - main->windowHeight) / 2;

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 20s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };
    // Samples a picture's inset corners and the middle of its left edge (away
    // from captions drawn at run time) where the element lies on the screen.
    auto showsElement = [&](const std::string& name, int32_t left, int32_t top, bool active) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        if (!e) return ::testing::AssertionFailure() << name << " is not in the skin";
        const Picture pic = skin.picture(active ? e->Active : e->Passive);
        if (pic.width != e->width || pic.height != e->height)
            return ::testing::AssertionFailure() << name << ": no picture of the element's size";
        for (const auto& [px, py] : {std::pair{3, 3},
                                     {e->width - 4, 3},
                                     {3, e->height - 4},
                                     {e->width - 4, e->height - 4},
                                     {1, e->height / 2}}) {
            const uint32_t screen = desk.GetPixel(left + e->left + px, top + e->top + py);
            if (!near(screen, pic.at(px, py)))
                return ::testing::AssertionFailure() << name << " at " << px << "," << py << ": screen " << std::hex
                                                     << screen << " picture " << pic.at(px, py);
        }
        return ::testing::AssertionSuccess();
    };
    auto place = [&](const std::string& name) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        EXPECT_TRUE(e) << name;
        return e ? Place{ox + e->left, oy + e->top, e->width, e->height} : Place{0, 0, 0, 0};
    };

    // MAIN, centred on black.
    ASSERT_TRUE(wait([&] { return bool(showsElement("MA_MAIN", ox, oy, true)); })) << "MAIN did not show";
    for (const char* name :
         {"MA_MIXER", "MA_IMPRESSUM", "MA_CLOSE", "MA_TEXT_TRACK01", "MA_TAKT_01", "MA_TAKT_20", "MA_DISPLAY_NAME"})
        EXPECT_TRUE(showsElement(name, ox, oy, false));
    EXPECT_EQ(desk.GetPixel(0, 0), 0u);
    EXPECT_TRUE(desk.SaveScreen((grabs / (size + "-main.ppm")).string()));

    // The credits over MAIN.
    const Place open = place("MA_IMPRESSUM");
    desk.Click(open.cx(), open.cy());
    const int32_t cx = ox + credits->windowLeft, cy = oy + credits->windowTop;
    EXPECT_TRUE(wait([&] { return bool(showsElement("IM_BACKGROUND_OBEN", cx, cy, false)); }, 10s))
        << showsElement("IM_BACKGROUND_OBEN", cx, cy, false).message();
    EXPECT_TRUE(showsElement("IM_BACKGROUND_UNTEN", cx, cy, false));
    EXPECT_TRUE(desk.SaveScreen((grabs / (size + "-impressum.ppm")).string()));
    desk.GetKey("Escape");
    ASSERT_TRUE(wait([&] { return !showsElement("IM_BACKGROUND_OBEN", cx, cy, false); }, 10s));

    // The end-program question in the message box, over MAIN.
    const Place close = place("MA_CLOSE");
    desk.Click(close.cx(), close.cy());
    const int32_t bx = ox + box->windowLeft, by = oy + box->windowTop;
    EXPECT_TRUE(wait([&] { return bool(showsElement("DB_BUTTON1", bx, by, false)); }, 10s))
        << "no box over MAIN: " << showsElement("DB_BUTTON1", bx, by, false).message();
    EXPECT_TRUE(showsElement("DB_BUTTON2", bx, by, false));
    const kv::skin::ZkElementRecord* background = skin.element("DB_BACKGROUND");
    ASSERT_TRUE(background);
    const Picture backgroundPicture = skin.picture(background->Passive);
    ASSERT_EQ(backgroundPicture.width, background->width);
    const int32_t inside = background->height / 2;
    EXPECT_TRUE(near(desk.GetPixel(bx + 8, by + inside), backgroundPicture.at(8, inside)));
    EXPECT_TRUE(desk.SaveScreen((grabs / (size + "-dialogbox.ppm")).string()));
    desk.GetKey("Escape");
    EXPECT_TRUE(wait([&] { return !showsElement("DB_BUTTON1", bx, by, false); }, 10s));

    ::kill(first.pid, SIGTERM);
    EXPECT_TRUE(first.waitEnd(5s));
    EXPECT_EQ(first.exitCode(), 0);
    fs::remove_all(home);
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
    const fs::path built = fs::path(KV_VIMBA50).parent_path();
    kv::testing::XDesktop desk({1024, 768, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-plainbox-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    // A program folder with the program and its libraries but no skin.
    const fs::path folder = home / "program";
    fs::create_directories(folder);
    fs::copy_file(KV_VIMBA50, folder / "Vimba50");
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), folder / entry.path().filename());

    Program failing(home, desk.DisplayName(), (folder / "Vimba50").string());
    ASSERT_GT(failing.pid, 0);
    auto boxUp = [&] {
        for (unsigned long w : desk.Stacking())
            if (desk.GetTitle(w) == "Fatal Error") return true;
        return false;
    };
    ASSERT_TRUE(kv::testing::XDesktop::Until(
        boxUp, [] { std::this_thread::sleep_for(50ms); }, 20s))
        << "no plain message box";
    EXPECT_FALSE(failing.waitEnd(200ms)) << "the program did not wait for the box";
    ::kill(failing.pid, SIGTERM);
    ASSERT_TRUE(failing.waitEnd(5s)) << "the signal did not end the program";
    EXPECT_TRUE(kv::testing::XDesktop::Until([&] { return !boxUp(); }, [] { std::this_thread::sleep_for(50ms); }, 5s))
        << "the box stayed";
    fs::remove_all(home);
}

// ---- song state: the bar ruler and the wind keys on the real program

// Pixels of the ruler's play colour (the default skin's orange) in a place.
int playColouredPixels(kv::testing::XDesktop& desk, const Place& p) {
    int n = 0;
    for (int32_t y = p.y + 2; y < p.y + p.h - 2; ++y)
        for (int32_t x = p.x + 2; x < p.x + p.w - 2; ++x) {
            const uint32_t c = desk.GetPixel(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > 200 && g > 120 && g < 200 && b < 90) ++n;
        }
    return n;
}

TEST(Vimba50Desktop, TheRulerTakesAClickAndTheArrowKeyWindsTheSong) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    constexpr int kW = 1700, kH = 1100;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-ruler-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::create_directories(home / "skincache");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The debug log tells which bar the song was wound to.
    fs::create_directories(home / "config" / "Vimba50");
    std::ofstream(home / "config" / "Vimba50" / "spy") << "";

    SkinPlaces skin(program, kW, kH, home / "skincache");
    const kv::skin::ZkSceneRecord* main = skin.scene("MAIN");
    ASSERT_TRUE(main);
    const int32_t ox = (kW - main->windowWidth) / 2, oy = (kH - main->windowHeight) / 2;
    auto place = [&](const std::string& name) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        EXPECT_TRUE(e) << name;
        return e ? Place{ox + e->left, oy + e->top, e->width, e->height} : Place{0, 0, 0, 0};
    };
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 20s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    const Place cell1 = place("MA_TAKT_01"), cell5 = place("MA_TAKT_05");
    // The song starts on bar 1: its cell shows the play colour.
    ASSERT_TRUE(wait([&] { return playColouredPixels(desk, cell1) > 0; })) << "bar 1 is not marked";
    EXPECT_EQ(playColouredPixels(desk, cell5), 0);

    desk.MoveTo(cell5.cx(), cell5.cy());
    std::this_thread::sleep_for(200ms);
    desk.Click(cell5.cx(), cell5.cy());
    EXPECT_TRUE(wait([&] { return playColouredPixels(desk, cell5) > 0; }, 5s)) << "cell 5 is not in the play colour";
    EXPECT_TRUE(wait([&] { return playColouredPixels(desk, cell1) == 0; }, 5s)) << "bar 1 kept the play colour";

    // "->" held for a second: a bar at once and one at 900 ms (then one
    // every 125 ms), so the song stands on bar 3, engine bar 2.
    desk.MoveTo(ox + main->windowWidth / 2, oy + main->windowHeight / 2);
    desk.KeyDown("Right");
    std::this_thread::sleep_for(1000ms);
    desk.KeyUp("Right");
    std::this_thread::sleep_for(300ms);
    const fs::path log = home / "cache" / "Vimba50" / "Protokoll.txt";
    auto logged = [&](const std::string& text) {
        std::ifstream in(log);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    };
    EXPECT_TRUE(wait([&] { return logged("AudioSeekToBar: 2"); }, 5s)) << "the song did not reach bar 3";
    EXPECT_FALSE(logged("AudioSeekToBar: 4")) << "the key repeated too fast or too long";

    ::kill(first.pid, SIGTERM);
    ASSERT_TRUE(first.waitEnd(5s));
    EXPECT_EQ(first.exitCode(), 0);
    fs::remove_all(home);
}

// The mixer opened with the arranger's mixer button: its strips lie beside
// the track names, and the first strip's volume and pan follow the mouse.
// The screen with the mixer is kept.
TEST(Vimba50Desktop, TheMixerOpensAndItsFirstStripFollowsTheMouse) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    constexpr int kW = 1700, kH = 1100;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-mixer-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::create_directories(home / "skincache");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(home / "config" / "Vimba50");
    std::ofstream(home / "config" / "Vimba50" / "spy") << "";

    SkinPlaces skin(program, kW, kH, home / "skincache");
    const kv::skin::ZkSceneRecord* main = skin.scene("MAIN");
    const kv::skin::ZkSceneRecord* strips = skin.scene("MIXER");
    ASSERT_TRUE(main && strips);
    const int32_t ox = (kW - main->windowWidth) / 2, oy = (kH - main->windowHeight) / 2;
    // Elements of MAIN, or of a scene laid into it at its window's place.
    auto place = [&](const std::string& name, const kv::skin::ZkSceneRecord* in = nullptr) {
        const kv::skin::ZkElementRecord* e = skin.element(name);
        EXPECT_TRUE(e) << name;
        const int32_t sx = in ? in->windowLeft : 0, sy = in ? in->windowTop : 0;
        return e ? Place{ox + sx + e->left, oy + sy + e->top, e->width, e->height} : Place{0, 0, 0, 0};
    };
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 20s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };
    auto shows = [&](const Place& p, const Picture& pic, int32_t px, int32_t py) {
        return near(desk.GetPixel(p.x + px, p.y + py), pic.at(px, py));
    };

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    const Place arranger = place("MA_MAIN");
    const Picture arrangerActive = skin.picture(skin.element("MA_MAIN")->Active);
    ASSERT_TRUE(wait([&] { return shows(arranger, arrangerActive, 3, 3); })) << "MAIN did not show";

    const Place mixerButton = place("MA_MIXER");
    desk.MoveTo(mixerButton.cx(), mixerButton.cy());
    std::this_thread::sleep_for(200ms);
    desk.Click(mixerButton.cx(), mixerButton.cy());
    const Place solo = place("MX_SOLO01", strips);
    const Picture soloPassive = skin.picture(skin.element("MX_SOLO01")->Passive);
    ASSERT_GT(soloPassive.width, 4);
    const bool opened = wait([&] { return shows(solo, soloPassive, 3, 3); }, 10s);
    const fs::path grabs = KV_ARTEFACTS_DIR;
    fs::create_directories(grabs);
    if (!opened) {
        desk.SaveScreen((grabs / "mixer-not-open.ppm").string());
        std::ifstream in(home / "cache" / "Vimba50" / "Protokoll.txt");
        std::cout << in.rdbuf();
    }
    ASSERT_TRUE(opened) << "the mixer did not open";

    // A horizontal scroller's head is as wide as the scroller is high; the
    // value runs over the rest of the track, 500 in the middle.
    auto drag = [&](const Place& s, double from, double to) {
        const int32_t travel = s.w - s.h;
        const int32_t x0 = s.x + s.h / 2 + int32_t(travel * from), x1 = s.x + s.h / 2 + int32_t(travel * to);
        desk.MoveTo(x0, s.cy());
        std::this_thread::sleep_for(100ms);
        desk.Press(1);
        for (int k = 1; k <= 10; ++k) {
            desk.MoveTo(x0 + (x1 - x0) * k / 10, s.cy());
            std::this_thread::sleep_for(20ms);
        }
        desk.Release(1);
        std::this_thread::sleep_for(200ms);
    };
    const Place volume = place("MX_VOL_01", strips), pan = place("MX_PAN_01", strips);
    const uint32_t volumeMiddle = desk.GetPixel(volume.cx(), volume.cy());
    drag(volume, 0.5, 0.25);
    drag(pan, 0.5, -0.2);  // past the left end: fully left
    // The heads left the middle of their tracks.
    EXPECT_TRUE(wait([&] { return desk.GetPixel(volume.cx(), volume.cy()) != volumeMiddle; }, 5s))
        << "the volume head did not move";
    EXPECT_TRUE(desk.SaveScreen((grabs / "mixer.ppm").string()));

    ::kill(first.pid, SIGTERM);
    ASSERT_TRUE(first.waitEnd(5s));
    EXPECT_EQ(first.exitCode(), 0);
    fs::remove_all(home);
}

// An empty home of a new user: the runtime folder private, the skin's
// record cache empty.
fs::path FreshHome(const std::string& name) {
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(home);
    for (const char* folder : {"run", "skincache"}) fs::create_directories(home / folder);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    return home;
}

// A new user saves the song and exports it through the skinned dialogs:
// Ctrl+S, a name, Enter writes the mix into the user's Mix folder; Ctrl+E, a
// name, Enter writes a wave file of the working format into MIXWAVES.
// The dialogs open inside the program's background window, over the middle of
// the arranger: that spot changes while one is open.
TEST(Vimba50Desktop, ANewUserSavesAndExportsThroughTheDialogs) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    if (!fs::exists(program / "libkV_UniDialog.so")) GTEST_SKIP() << "the file chooser is not built";
    constexpr int kW = 1700, kH = 1100;
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = FreshHome("dialogs");
    SkinPlaces skin(program, kW, kH, home / "skincache");
    const kv::skin::ZkSceneRecord* main = skin.scene("MAIN");
    ASSERT_TRUE(main);
    const int32_t ox = (kW - main->windowWidth) / 2, oy = (kH - main->windowHeight) / 2;
    const kv::skin::ZkElementRecord* cell = skin.element("MA_TAKT_01");
    ASSERT_TRUE(cell);
    const Place cell1{ox + cell->left, oy + cell->top, cell->width, cell->height};
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 20s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };
    auto type = [&](const std::string& text) {
        for (char c : text) desk.GetKey(std::string(1, c));
    };

    Program first(home, desk.DisplayName());
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(wait([&] { return playColouredPixels(desk, cell1) > 0; })) << "the program did not come up";
    const int32_t cx = ox + main->windowWidth / 2, cy = oy + main->windowHeight / 2;
    desk.MoveTo(cx, cy - 200);
    std::this_thread::sleep_for(300ms);
    const uint32_t closed = desk.GetPixel(cx, cy);
    auto dialogShown = [&] { return desk.GetPixel(cx, cy) != closed; };

    const fs::path data = home / "data" / "Vimba50";
    struct Case {
        const char* key;
        const char* title;
        fs::path file;
    };
    const Case cases[] = {{"s", "Save song", data / "Mix" / "first.mix"},
                          {"e", "Export song as WAV", data / "MIXWAVES" / "first.wav"}};
    for (const Case& c : cases) {
        desk.KeyDown("Control_L");
        desk.GetKey(c.key);
        desk.KeyUp("Control_L");
        ASSERT_TRUE(wait(dialogShown, 10s)) << c.title << " did not open";
        std::this_thread::sleep_for(300ms);
        type("first");
        desk.GetKey("Return");
        EXPECT_TRUE(wait([&] { return fs::exists(c.file); }, 20s)) << c.file;
        EXPECT_TRUE(wait([&] { return !dialogShown(); }, 10s)) << c.title << " stayed open";
        fs::create_directories(KV_ARTEFACTS_DIR);
        EXPECT_TRUE(
            desk.SaveScreen((fs::path(KV_ARTEFACTS_DIR) / (std::string("dialogs-") + c.key + ".ppm")).string()));
    }
    EXPECT_EQ(kv_Mix::MixErkennung((data / "Mix" / "first.mix").string()),
              kv_Mix::MixErkennung((program / "start.mix").string()));
    EXPECT_TRUE(WavCheck((data / "MIXWAVES" / "first.wav").string()));

    ::kill(first.pid, SIGTERM);
    ASSERT_TRUE(first.waitEnd(5s));
    EXPECT_EQ(first.exitCode(), 0);
    fs::remove_all(home);
}

}  // namespace
}  // namespace kv::shell::test
