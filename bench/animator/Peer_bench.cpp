// The animator's window on an X server (Xvfb, llvmpipe) at 1280 x 720, next
// to glxgears at the same size on the same server in the same run, as
// milliseconds a frame with the GL work finished each frame: a shown frame of
// a previewed background with the logo and the frame-rate text (goal: no
// slower than glxgears), the same frame read back for an export (goal: at
// most twice glxgears), and the heap after 10,000 shown frames against the
// heap after 100 (goal: no larger), counted in a headless layer. Each side's
// processor time a frame is counted too: the process's own (every thread,
// the GL driver's included) and the X server's in the same span. glxgears
// comes with Debian's mesa-utils (deps/debian.txt); without it its row is
// skipped.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/Scene.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/OwnXServer.h"
#include "testing/RunProgram.h"

namespace {

using namespace kv;
using namespace kv::animator;
using namespace std::chrono_literals;

constexpr int kW = 1280, kH = 720;

// A background clip that sets up the default camera and light, as every sky
// does, and draws nothing else: its preview shows the logo as a sky's does.
// Without the camera the logo would be drawn through whatever matrices came
// before, not the frame the window shows.
class QuietBackground : public CParamOwner {
public:
    void GetGUID(KVGUID& out) override { out = KvId::Skybox; }
    IArrangeObj* Clone() override { return nullptr; }
    void DrawContent(RenderContext& rc) override { setup.Apply(rc); }
    CSceneSetup setup;
};

pid_t Spawn(std::vector<std::string> argv, int outFd = -1) { return kv::test::StartProgram(std::move(argv), outFd); }

// One X server for the whole run, at the frames' size.
struct Server {
    kv::test::OwnXServer x{std::to_string(kW) + "x" + std::to_string(kH) + "x24"};
    pid_t pid = x.Pid();
    Server() {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Neither side waits for a refresh that Xvfb only emulates: the rows
        // count the work of a frame.
        setenv("vblank_mode", "0", 1);
    }
};
Server& TheServer() {
    static Server server;
    return server;
}

double Ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; }

// This process's processor time, every thread's.
double OwnCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return Ms(ru.ru_utime) + Ms(ru.ru_stime);
}

// Another process's processor time so far (0 once it is gone), from its
// user and system clock ticks in /proc.
double ProcessCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The fields after the command's closing parenthesis, the state first:
    // user time is the 14th field of the line, system time the 15th.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// Processor time spent from its making to Counters, this process's and the
// X server's, as milliseconds a frame.
struct CpuSpan {
    double own = OwnCpuMs(), server = ProcessCpuMs(TheServer().pid);
    void Counters(benchmark::State& state, double frames) const {
        state.counters["cpu_ms"] = (OwnCpuMs() - own) / frames;
        state.counters["server_cpu_ms"] = (ProcessCpuMs(TheServer().pid) - server) / frames;
    }
};

// The window in a top-level window of the SDL layer, previewing the logo.
struct Rig {
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId top = window::kNoWindow;
    std::unique_ptr<CAnimatorPlugin> module;
    QuietBackground sky;

    Rig() {
        TheServer();
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kW, kH), "scene", 0xFF000000);
        layer->Show(top, true);
        module = std::make_unique<CAnimatorPlugin>(&layer->GetClock());
        // The program's own pictures, as it points the module at them when
        // it opens the view: the logo drawn is the real 32-bit one.
        const std::string resources = std::string(KV_ANIMATOR_RESOURCES);
        const std::string pictures = resources + "/textures.erf";
        module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
        module->SetParam(KvId::ObjectPathname, UniText(resources.c_str()));
        module->RealizeParam();
        module->Window().SetParam(KvId::ViewShowFPS, UniInt(1));
        module->Window().Create(0, 0, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
        module->GetPlayer()->Preview(nullptr, &sky);
    }
    ~Rig() {
        module.reset();
        layer.reset();
    }
    // Without a GL context the frames draw nothing and their times say
    // nothing: the row is skipped instead.
    bool SkippedWithoutGl(benchmark::State& state) {
        if (layer->MakeGlCurrent()) return false;
        state.SkipWithError("no GL context came up on the X server");
        return true;
    }
    // Milliseconds spent drawing the frame and presenting it, summed.
    double drawMs = 0, presentMs = 0;
    void Frame() {
        layer->Pump();
        const auto start = std::chrono::steady_clock::now();
        module->Window().Update();
        if (layer->MakeGlCurrent()) glFinish();
        const auto drawn = std::chrono::steady_clock::now();
        layer->Render();
        if (layer->MakeGlCurrent()) glFinish();
        drawMs += std::chrono::duration<double, std::milli>(drawn - start).count();
        presentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn).count();
    }
};

// Milliseconds a frame of each row, for the ratios at the end.
std::optional<double> g_shown, g_readBack, g_gears;
// Processor milliseconds a frame of the shown row and of glxgears.
std::optional<double> g_shownCpu, g_gearsCpu;

void BM_ShownFrameOnX(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 20; ++i) rig.Frame();
    if (rig.SkippedWithoutGl(state)) return;
    rig.drawMs = rig.presentMs = 0;
    const CpuSpan cpu;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) rig.Frame();
    g_shown = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
              double(state.iterations());
    cpu.Counters(state, double(state.iterations()));
    g_shownCpu = state.counters["cpu_ms"];
    // Where a frame's time goes: the module's asking for a frame, and the
    // layer's present, in which the module draws the frame straight into
    // the window's buffer before the swap to the X server.
    state.counters["draw_ms"] = rig.drawMs / double(state.iterations());
    state.counters["present_ms"] = rig.presentMs / double(state.iterations());
}
BENCHMARK(BM_ShownFrameOnX)->Unit(benchmark::kMillisecond)->Iterations(2000)->UseRealTime();

void BM_ReadBackFrameOnX(benchmark::State& state) {
    Rig rig;
    std::vector<std::uint8_t> pixels(std::size_t(kW) * 3 * kH);
    KvFramePixels frame{pixels.data(), pixels.size()};
    rig.module->Window().SetParam(KvId::ViewPixels, UniPointer(&frame));
    for (int i = 0; i < 20; ++i) rig.Frame();
    if (rig.SkippedWithoutGl(state)) return;
    const CpuSpan cpu;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) rig.Frame();
    g_readBack = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                 double(state.iterations());
    cpu.Counters(state, double(state.iterations()));
}
BENCHMARK(BM_ReadBackFrameOnX)->Unit(benchmark::kMillisecond)->Iterations(2000)->UseRealTime();

// glxgears prints its frames every five seconds; the third report (after
// ten seconds of warming) counts.
void BM_GlxgearsOnX(benchmark::State& state) {
    TheServer();
    if (std::system("command -v glxgears >/dev/null 2>&1") != 0) {
        state.SkipWithError("glxgears is not installed (Debian package mesa-utils)");
        return;
    }
    for (auto _ : state) {
        char name[] = "/tmp/kv-glxgears-XXXXXX";
        const int fd = mkstemp(name);
        const pid_t pid = Spawn({"glxgears", "-geometry", std::to_string(kW) + "x" + std::to_string(kH)}, fd);
        std::optional<double> fps;
        // The processor time of the span the third report counts: from the
        // second report seen to the third (each seen within one look).
        double frames3 = 0;
        std::optional<double> cpuAt2, serverAt2;
        for (int i = 0; i < 400 && !fps; ++i) {
            std::this_thread::sleep_for(50ms);
            std::FILE* f = std::fopen(name, "r");
            if (f == nullptr) continue;
            char line[256];
            int reports = 0;
            while (std::fgets(line, sizeof line, f) != nullptr) {
                double frames = 0, seconds = 0, rate = 0;
                if (std::sscanf(line, "%lf frames in %lf seconds = %lf FPS", &frames, &seconds, &rate) == 3 &&
                    ++reports == 3 && rate > 0) {
                    fps = rate;
                    frames3 = frames;
                }
            }
            std::fclose(f);
            if (reports >= 2 && !cpuAt2) {
                cpuAt2 = ProcessCpuMs(pid);
                serverAt2 = ProcessCpuMs(TheServer().pid);
            }
        }
        if (fps && cpuAt2 && frames3 > 0) {
            g_gearsCpu = (ProcessCpuMs(pid) - *cpuAt2) / frames3;
            state.counters["cpu_ms"] = *g_gearsCpu;
            state.counters["server_cpu_ms"] = (ProcessCpuMs(TheServer().pid) - *serverAt2) / frames3;
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        close(fd);
        unlink(name);
        if (!fps) {
            state.SkipWithError("glxgears reported no frame rate");
            return;
        }
        g_gears = 1000.0 / *fps;
        state.SetIterationTime(*g_gears / 1000.0);
    }
}
BENCHMARK(BM_GlxgearsOnX)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Ours against glxgears: shown / glxgears (goal at most 1) and read back /
// glxgears (goal at most 2).
void BM_RatiosToGlxgears(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(g_gears);
    if (!g_shown || !g_readBack || !g_gears) {
        state.SkipWithError("a row before did not run");
        return;
    }
    state.counters["shown_ms"] = *g_shown;
    state.counters["readback_ms"] = *g_readBack;
    state.counters["glxgears_ms"] = *g_gears;
    state.counters["shown_ratio"] = *g_shown / *g_gears;
    state.counters["readback_ratio"] = *g_readBack / *g_gears;
    if (g_shownCpu && g_gearsCpu) state.counters["shown_cpu_ratio"] = *g_shownCpu / *g_gearsCpu;
}
BENCHMARK(BM_RatiosToGlxgears)->Iterations(1);

// glibc's small blocks in use and the large ones it maps by themselves.
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap in use (glibc's count, the GL driver's allocations included)
// after 100 shown frames and after 10,000, in a headless layer (the frames
// are the same, without the X server's pace) on a clock that moves 16 ms a
// frame, so the rate text changes.
void BM_HeapAfterFrames(benchmark::State& state) {
    window::ManualClock clock{1000};
    auto layer =
        std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{kW, kH}), &clock);
    const window::WindowId top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kW, kH), "scene", 0);
    layer->Show(top, true);
    auto module = std::make_unique<CAnimatorPlugin>(&clock);
    QuietBackground sky;
    module->RealizeParam();
    module->Window().SetParam(KvId::ViewShowFPS, UniInt(1));
    module->Window().Create(0, 0, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
    module->GetPlayer()->Preview(nullptr, &sky);
    const auto frame = [&] {
        clock.Advance(16);
        module->Window().Update();
    };
    std::size_t after100 = 0, after10000 = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) frame();
        after100 = HeapInUse();
        for (int i = 100; i < 10000; ++i) frame();
        after10000 = HeapInUse();
    }
    module.reset();
    layer.reset();
    state.counters["heap_after_100"] = double(after100);
    state.counters["heap_after_10000"] = double(after10000);
    state.counters["growth_bytes"] = double(after10000) - double(after100);
}
BENCHMARK(BM_HeapAfterFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
