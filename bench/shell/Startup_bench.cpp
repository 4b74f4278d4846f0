// Start to the first frame: the program is started on a private X server
// (Xvfb) and timed until the main scene is drawn into its window (the window
// is mapped black first; a row through its middle is grabbed until most of it
// is drawn) and the intro's cover window has gone, with the skin's record
// cache warm (kept from the previous start) and cold (emptied before each
// start), and warm with Shift held at the start, which skips the intro.
// Goal: under 1.5 s warm, 4 s cold. program_cpu_ms is the processor time
// the program itself used up to its first frame (its /proc/PID/stat), not
// the harness's polling.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: its macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "testing/TempFolder.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kW = 1700, kH = 1100;

pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> a, p;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) p.push_back(s.data());
    p.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), p.data()) != 0) return 0;
    return pid;
}

// A window may go while it is being looked at; that is no reason to stop.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Most of a row through the window's middle is no longer the black background.
bool SceneDrawn(Display* d, Window w) {
    XImage* row = XGetImage(d, w, 0, kH / 2, kW, 1, AllPlanes, ZPixmap);
    if (row == nullptr) return false;
    int drawn = 0;
    for (int x = 0; x < kW; ++x)
        if ((XGetPixel(row, x, 0) & 0xffffff) != 0) ++drawn;
    XDestroyImage(row);
    return drawn > kW / 2;
}

// A full-screen window is mapped: the program's scene window, or with cover
// the intro's cover (a window the window system places on top without a
// window manager, override-redirect). While the cover is up, the scene's
// pixels read back are the cover's.
bool FullScreenWindowShown(Display* d, bool drawn = false, bool cover = false) {
    const Window root = DefaultRootWindow(d);
    Window r = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    bool found = false;
    if (XQueryTree(d, root, &r, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            found = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == kW &&
                    a.height == kH && bool(a.override_redirect) == cover && (!drawn || SceneDrawn(d, children[i]));
        }
        if (children) XFree(children);
    }
    return found;
}

// User and system time of a live process so far, from its /proc/PID/stat
// (the fields after the command name, which may hold spaces and brackets);
// -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 0; i < 11; ++i) fields >> field;  // state .. cmajflt
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1.0;
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

bool MainShown(Display* d) { return !FullScreenWindowShown(d, false, true) && FullScreenWindowShown(d, true); }

void StartToFirstFrame(benchmark::State& state, bool warm, bool shiftHeld = false) {
    std::string display = ":";
    display += std::to_string(90 + getpid() % 100);
    const pid_t xvfb = Spawn(
        {"Xvfb", display, "-screen", "0", std::to_string(kW) + "x" + std::to_string(kH) + "x24", "-nolisten", "tcp"},
        {});
    Display* d = nullptr;
    for (int i = 0; i < 100 && !d; ++i) {
        std::this_thread::sleep_for(50ms);
        d = XOpenDisplay(display.c_str());
    }
    XSetErrorHandler(IgnoreXErrors);
    if (!d) {
        state.SkipWithError("Xvfb did not start");
        if (xvfb > 0) ::kill(xvfb, SIGTERM);
        return;
    }
    const kv::test::TempFolder tmp("kv-startup-bench");
    const fs::path& home = tmp.Path();
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::vector<std::string> env = {"DISPLAY=" + display,
                                          "XDG_DATA_HOME=" + (home / "data").string(),
                                          "XDG_CONFIG_HOME=" + (home / "config").string(),
                                          "XDG_CACHE_HOME=" + (home / "cache").string(),
                                          "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                          "KV_SOUND_DEVICE=null",
                                          "SDL_AUDIODRIVER=dummy"};
    // One start: the seconds until the main scene is drawn on the screen.
    double programCpu = 0.0;
    int starts = 0;
    auto startOnce = [&] {
        const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
        if (shiftHeld) {
            XTestFakeKeyEvent(d, shift, True, 0);
            XSync(d, False);
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn({KV_VIMBA50}, env);
        while (!MainShown(d) && std::chrono::steady_clock::now() - start < 20s) std::this_thread::sleep_for(2ms);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        programCpu += ProcessCpuSeconds(pid);
        ++starts;
        if (shiftHeld) {
            XTestFakeKeyEvent(d, shift, False, 0);
            XSync(d, False);
        }
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        while (FullScreenWindowShown(d)) std::this_thread::sleep_for(5ms);
        return seconds;
    };
    if (warm) startOnce();  // fills the record cache
    programCpu = 0.0;
    starts = 0;
    for (auto _ : state) {
        if (!warm) fs::remove_all(home / "cache");
        state.SetIterationTime(startOnce());
    }
    if (starts > 0) state.counters["program_cpu_ms"] = programCpu / starts * 1000.0;
    XCloseDisplay(d);
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
}

void BM_StartWarm(benchmark::State& s) { StartToFirstFrame(s, true); }
void BM_StartCold(benchmark::State& s) { StartToFirstFrame(s, false); }
void BM_StartWarmShiftHeld(benchmark::State& s) { StartToFirstFrame(s, true, true); }
BENCHMARK(BM_StartWarm)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCold)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWarmShiftHeld)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
