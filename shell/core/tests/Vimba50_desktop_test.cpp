// The real program on a private X desktop, with its per-user folders in a
// temporary folder: it starts on black, a second start ends at once, and a
// termination ends it cleanly (status 0, the persistence written, the lock
// released).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/Startup.h"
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

    Program(const fs::path& home, const std::string& display) {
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
        std::string path = KV_VIMBA50;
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
std::vector<Box> mappedWindows(const std::string& display) {
    std::vector<Box> out;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return out;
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
    if (!desk.running()) GTEST_SKIP() << desk.why();
    const fs::path home = fs::temp_directory_path() / ("kv-vimba50-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);

    Program first(home, desk.displayName());
    ASSERT_GT(first.pid, 0);
    // The black background window over the whole screen; the scenes are
    // composed into it.
    int x = 0, y = 0, w = 0, h = 0;
    const bool shown = kv::testing::XDesktop::until(
        [&] {
            for (const Box& b : mappedWindows(desk.displayName()))
                if (b.x == 0 && b.y == 0 && b.w == kW && b.h == kH) {
                    x = b.x, y = b.y, w = b.w, h = b.h;
                    return true;
                }
            return false;
        },
        [] { std::this_thread::sleep_for(50ms); }, 20s);
    if (!shown) {
        for (const Box& b : mappedWindows(desk.displayName()))
            ADD_FAILURE() << "window " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    ASSERT_TRUE(shown) << "no window appeared";
    EXPECT_EQ(desk.pixel(2, 2), 0u);
    EXPECT_EQ(desk.pixel(kW - 3, kH - 3), 0u);
    EXPECT_FALSE(first.waitEnd(100ms));
    EXPECT_TRUE(fs::exists(home / "data" / "Vimba50" / "Mix" / "start.mix"));

    {
        Program second(home, desk.displayName());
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

}  // namespace
}  // namespace kv::shell::test
