// The program as a new user meets its tips, menus and movers, on a private X
// desktop with its per-user folders in a temporary folder: a rest on a MAIN
// button shows its quick tip and a move takes it away, MAIN's menu key opens
// the arranger's menu, and the end-program question's box moves by its title
// bar before Yes ends the program. The grabs stay in the build's artefact
// folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kv/skin/database.h"
#include "shell/core/ScreenLevel.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

extern char** environ;

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kW = 1280, kH = 1024;

// The program started with the desktop's display and its XDG folders below
// home; killed if the test leaves it running.
class Running {
public:
    Running(const fs::path& home, const std::string& display) {
        std::vector<std::string> env{"DISPLAY=" + display, "XDG_DATA_HOME=" + (home / "data").string(),
                                     "XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_CACHE_HOME=" + (home / "cache").string(),
                                     "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                     // SDL's desktop libraries keep a few allocations to the end.
                                     "ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=0"};
        for (const char* keep : {"PATH", "HOME", "LANG"})
            if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string path = KV_VIMBA50;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
    }
    ~Running() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status once it ended within timeout, else -1.
    int EndStatus(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!ended_ && std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_)
                ended_ = true;
            else
                std::this_thread::sleep_for(20ms);
        }
        return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    pid_t pid_ = 0;
    int status_ = -1;
    bool ended_ = false;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return kv::testing::XDesktop::Until(
        done, [] { std::this_thread::sleep_for(30ms); }, timeout);
}

// Pixels of a text's ink (light on the dark look) in a rectangle, counted
// on the screen only.
int InkIn(kv::testing::XDesktop& desk, int left, int top, int width, int height) {
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, kH); y += 2)
        for (int x = std::max(left, 0); x < std::min(left + width, kW); x += 2) {
            const uint32_t p = desk.GetPixel(x, y);
            ink += ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
        }
    return ink;
}

TEST(Vimba50Menus, MenuKeyTipAndTheBoxMovedByItsTitleBar) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    kv::test::TempFolder home("kv-vimba50-menus");
    fs::create_directories(home.Path() / "run");
    fs::permissions(home.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string grabs = KV_ARTEFACTS_DIR;
    fs::create_directories(grabs);

    // Where the skin places things at the level the program picks.
    kv::skin::DatabaseEnvironment env;
    env.screenSize = [] { return kv::skin::ScreenSize{kW, kH}; };
    env.cacheRoot = home.Path() / "skincache";
    kv::skin::ZkDataBaseMaster db(env);
    const int32_t forced = FittingLevelWidth(program, "Kuvo_AM.ini", "MAIN", {kW, kH}, env.cacheRoot);
    bool onlyRaw = false;
    db.ReadDataBase(program.string(), "Kuvo_AM.ini", false, forced != 0 ? forced : kW, onlyRaw);
    const auto scene = [&](const std::string& name) { return &db.Scenes()[size_t(*db.SceneNames().Find(name))]; };
    const auto element = [&](const std::string& name) {
        const auto i = db.ElementNames().Find(name);
        EXPECT_TRUE(i) << name;
        return i ? db.Elements()[size_t(*i)] : kv::skin::ZkElementRecord{};
    };
    const kv::skin::ZkSceneRecord& main = *scene("MAIN");
    const kv::skin::ZkSceneRecord& box = *scene("DIALOGBOX");
    // MAIN is centred on the screen.
    const int ox = (kW - main.windowWidth) / 2, oy = (kH - main.windowHeight) / 2;

    Running vimba(home.Path(), desk.DisplayName());
    ASSERT_TRUE(vimba.started());
    const kv::skin::ZkElementRecord play = element("MA_PLAY");
    const int px = ox + play.left + play.width / 2, py = oy + play.top + play.height / 2;
    // MAIN is up once its play key shows (it is lighter than the black around).
    ASSERT_TRUE(WaitFor([&] { return desk.GetPixel(px, py) != 0u; }, 20s)) << "MAIN did not show";

    // A rest on the play key shows its tip above the pointer; a move hides it.
    const int tipTop = py - 40, tipLeft = px - 10;
    desk.MoveTo(px + 200, py - 300);
    std::this_thread::sleep_for(700ms);
    const int tipBefore = InkIn(desk, tipLeft, tipTop, 160, 30);
    desk.MoveTo(px, py);
    EXPECT_TRUE(WaitFor([&] { return InkIn(desk, tipLeft, tipTop, 160, 30) > tipBefore + 10; }, 5s)) << "no tip";
    desk.SaveScreen(grabs + "/menus_main_tip.ppm");
    desk.MoveTo(px + 200, py - 300);
    EXPECT_TRUE(WaitFor([&] { return InkIn(desk, tipLeft, tipTop, 160, 30) <= tipBefore; }, 5s)) << "the tip stayed";

    // The menu key opens the arranger's menu as a list below it; Esc closes it.
    const kv::skin::ZkElementRecord menuKey = element("MA_CONTEXT");
    const int listLeft = ox + menuKey.left - 100, listTop = oy + menuKey.top + menuKey.height + 4;
    const int inkBefore = InkIn(desk, listLeft, listTop, 200, 80);
    desk.Click(ox + menuKey.left + menuKey.width / 2, oy + menuKey.top + menuKey.height / 2);
    EXPECT_TRUE(WaitFor([&] { return InkIn(desk, listLeft, listTop, 200, 80) > inkBefore + 20; }))
        << "no menu below the menu key";
    desk.SaveScreen(grabs + "/menus_main_menu.ppm");
    desk.GetKey("Escape");
    EXPECT_TRUE(WaitFor([&] { return InkIn(desk, listLeft, listTop, 200, 80) <= inkBefore; })) << "the menu stayed";

    // The end-program question, and its box dragged by its title bar.
    const kv::skin::ZkElementRecord close = element("MA_CLOSE");
    desk.MoveTo(ox + close.left + close.width / 2, oy + close.top + close.height / 2);
    std::this_thread::sleep_for(300ms);
    desk.Click(ox + close.left + close.width / 2, oy + close.top + close.height / 2);
    int bx = 0, by = 0;
    const auto boxAt = [&](int& x, int& y) {
        for (unsigned long w : desk.Stacking()) {
            int wx = 0, wy = 0, ww = 0, wh = 0;
            if (desk.Geometry(w, wx, wy, ww, wh) && ww == box.windowWidth && wh == box.windowHeight) {
                x = wx, y = wy;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return boxAt(bx, by); })) << "no box";
    const kv::skin::ZkElementRecord mover = element("DB_TITLEMOVER");
    const int grabX = bx + mover.left + 40, grabY = by + mover.top + mover.height / 2;
    constexpr int dx = -150, dy = 120;
    desk.MoveTo(grabX, grabY);
    std::this_thread::sleep_for(100ms);
    desk.Press(1);
    for (int step = 1; step <= 10; ++step) {
        std::this_thread::sleep_for(30ms);
        desk.MoveTo(grabX + dx * step / 10, grabY + dy * step / 10);
    }
    std::this_thread::sleep_for(100ms);
    desk.Release(1);
    int nx = 0, ny = 0;
    EXPECT_TRUE(WaitFor([&] { return boxAt(nx, ny) && nx == bx + dx && ny == by + dy; }, 5s))
        << "the box is at " << nx << "," << ny << ", was at " << bx << "," << by;
    desk.SaveScreen(grabs + "/menus_box_moved.ppm");

    // Yes, at the box's new place, ends the program.
    const kv::skin::ZkElementRecord yes = element("DB_BUTTON1");
    std::this_thread::sleep_for(200ms);
    desk.Click(nx + yes.left + yes.width / 2, ny + yes.top + yes.height / 2);
    EXPECT_EQ(vimba.EndStatus(5s), 0) << "Yes did not end the program";
}

}  // namespace
}  // namespace kv::shell::test
