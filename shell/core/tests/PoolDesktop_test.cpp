// The sample pool in the real program on a private X desktop, as a new user
// meets it: the pool opens under the arranger with the main group's category
// buttons, a category fills the archive view with its loops and its button
// is the one lit, the view's right click opens the sort menu, a sort keeps
// the loops shown, and a double click previews without a complaint. The
// screens stay in the build's artefact folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kv/skin/database.h"
#include "kv/skin/skin_paths.h"
#include "shell/core/ScreenLevel.h"
#include "testing/XDesktop.h"

extern char** environ;

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kW = 1700, kH = 1100;

// The program with its per-user folders below home; killed at the end.
class PoolProgram {
public:
    PoolProgram(const fs::path& home, const std::string& display) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            // The test run's own display settings (an off-screen video
            // driver among them) are not the program's.
            bool keep = true;
            for (const char* drop : {"DISPLAY=", "XDG_", "SDL_VIDEODRIVER=", "ASAN_OPTIONS="})
                keep = keep && v.rfind(drop, 0) != 0;
            if (keep) env.push_back(v);
        }
        for (const char* folder : {"data", "config", "cache", "run"}) fs::create_directories(home / folder);
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
        env.push_back("DISPLAY=" + display);
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
        env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        // The desktop libraries keep a few allocations to the end.
        env.push_back("ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=0");
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string path = KV_VIMBA50;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
    }
    ~PoolProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0; }
    bool Running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = 0;
};

// The whole screen, read from a grab kept under the artefact folder.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

Screen Grab(kv::testing::XDesktop& desk, const std::string& name) {
    fs::create_directories(KV_ARTEFACTS_DIR);
    const std::string path = std::string(KV_ARTEFACTS_DIR) + "/pool-" + name + ".ppm";
    Screen s;
    if (!desk.SaveScreen(path)) return s;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int depth = 0;
    in >> magic >> s.width >> s.height >> depth;
    in.get();
    s.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (magic != "P6" || s.rgb.size() < size_t(s.width) * size_t(s.height) * 3) s = {};
    return s;
}

struct Place {
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t cx() const { return x + w / 2; }
    int32_t cy() const { return y + h / 2; }
};

// Pixels of a rectangle that are light grey or white, as the clips' bodies
// are and the view's dark background is not.
int LightPixels(const Screen& s, const Place& p) {
    int n = 0;
    for (int y = p.y; y < p.y + p.h && y < s.height; ++y)
        for (int x = p.x; x < p.x + p.w && x < s.width; ++x) {
            const uint32_t c = s.at(x, y);
            if (((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150) ++n;
        }
    return n;
}

// The accent colour of a lit button: strong red, little blue.
bool Lit(uint32_t c) { return ((c >> 16) & 0xFF) > 180 && (c & 0xFF) < 110; }

TEST(PoolDesktop, ANewUserBrowsesSortsAndPreviewsLoops) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    const fs::path home = fs::temp_directory_path() / ("kv-pool-desktop-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "skincache");

    // Where the skin places the pool's parts on this screen: MAIN centred,
    // the pool inside it.
    kv::skin::DatabaseEnvironment env;
    env.screenSize = [] { return kv::skin::ScreenSize{kW, kH}; };
    env.cacheRoot = home / "skincache";
    kv::skin::ZkDataBaseMaster db(env);
    // The level the program picks: the screen's, unless MAIN would be cut.
    int32_t level = FittingLevelWidth(program, "Kuvo_AM.ini", "MAIN", {kW, kH}, home / "skincache");
    if (level == 0)
        level =
            kv::skin::ResolutionLevels()[size_t(kv::skin::ChooseResolutionLevel(0, {kW, kH}, [](int) { return true; }) -
                                                1)]
                .width;
    bool onlyRaw = false;
    db.ReadDataBase(program.string(), "Kuvo_AM.ini", false, level, onlyRaw);
    auto scene = [&](const char* name) -> const kv::skin::ZkSceneRecord& {
        const auto i = db.SceneNames().Find(name);
        EXPECT_TRUE(i) << name;
        return db.Scenes()[i ? size_t(*i) : 0];
    };
    const auto& main = scene("MAIN");
    const auto& pool = scene("SAMPLEPOOL");
    const int32_t ox = (kW - main.windowWidth) / 2, oy = (kH - main.windowHeight) / 2;
    auto place = [&](const char* name, bool inPool) {
        const auto i = db.ElementNames().Find(name);
        EXPECT_TRUE(i) << name;
        if (!i) return Place{};
        const auto& e = db.Elements()[size_t(*i)];
        const int32_t px = inPool ? pool.windowLeft : 0, py = inPool ? pool.windowTop : 0;
        return Place{ox + px + e.left, oy + py + e.top, e.width, e.height};
    };
    const Place poolButton = place("MA_SAMPLEPOOL", false), beats = place("SP_BEATS", true),
                bass = place("SP_BASS", true), view = place("SP_SAMPLE_WINDOW", true);

    PoolProgram vimba(home, desk.DisplayName());
    ASSERT_TRUE(vimba.Started());
    auto wait = [&](const std::function<bool()>& done, std::chrono::milliseconds t = 30s) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(100ms); }, t);
    };
    ASSERT_TRUE(wait([&] { return desk.GetPixel(poolButton.cx(), poolButton.cy()) != 0; }, 60s)) << "MAIN did not show";

    // The pool opens with the main group: Beats lit, its loops in the view.
    desk.Click(poolButton.cx(), poolButton.cy());
    Screen s;
    ASSERT_TRUE(wait([&] {
        s = Grab(desk, "open");
        return s.width == kW && LightPixels(s, view) > 0;
    })) << "the archive view shows no loops";
    EXPECT_TRUE(Lit(s.at(beats.x + 4, beats.cy())));
    EXPECT_FALSE(Lit(s.at(bass.x + 4, bass.cy())));

    // Bass: its loops, its button the one lit.
    desk.Click(bass.cx(), bass.cy());
    ASSERT_TRUE(wait([&] {
        s = Grab(desk, "bass");
        return Lit(s.at(bass.x + 4, bass.cy())) && !Lit(s.at(beats.x + 4, beats.cy()));
    })) << "Bass is not the one lit";
    EXPECT_GT(LightPixels(s, view), 0) << "no bass loops";

    // A right click in the view: the sort menu at the pointer.
    const Screen plain = s;
    const int32_t rx = view.cx(), ry = view.cy();
    // Held for a moment, as a hand does.
    desk.MoveTo(rx, ry);
    desk.Press(3);
    std::this_thread::sleep_for(150ms);
    desk.Release(3);
    // The menu's height: the rows below the pointer that changed.
    int menuHeight = 0;
    ASSERT_TRUE(wait(
        [&] {
            s = Grab(desk, "menu");
            if (s.width != kW) return false;
            menuHeight = 0;
            while (ry + menuHeight < kH && s.at(rx + 30, ry + menuHeight + 1) != plain.at(rx + 30, ry + menuHeight + 1))
                ++menuHeight;
            return menuHeight > 8;
        },
        10s))
        << "no menu";
    // Its second of four entries sorts by name; the menu closes.
    desk.Click(rx + 30, ry + menuHeight * 3 / 8);
    EXPECT_TRUE(wait([&] { return desk.GetPixel(rx + 30, ry + 2) == plain.at(rx + 30, ry + 2); }, 10s))
        << "the menu stayed open";
    ASSERT_TRUE(wait([&] {
        s = Grab(desk, "sorted");
        return LightPixels(s, view) > 0;
    })) << "the sorted loops are not shown";
    EXPECT_TRUE(Lit(s.at(bass.x + 4, bass.cy())));

    // A double click on a loop previews it: no message box, the program runs on.
    int lx = -1, ly = -1;
    for (int y = view.y; y < view.y + view.h && lx < 0; ++y)
        for (int x = view.x; x < view.x + view.w; ++x) {
            const uint32_t c = s.at(x, y);
            if (((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150) {
                lx = x + 6, ly = y + 4;
                break;
            }
        }
    ASSERT_GE(lx, 0);
    const std::vector<unsigned long> beforePreview = desk.Stacking();
    desk.Click(lx, ly);
    desk.Click(lx, ly);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(desk.Stacking(), beforePreview) << "a window opened on the preview";
    EXPECT_TRUE(vimba.Running());
    Grab(desk, "preview");
    fs::remove_all(home);
}

}  // namespace
}  // namespace kv::shell::test
