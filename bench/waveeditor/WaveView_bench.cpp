// The wave editor's view on a 10-minute stereo file in a 1024 x 256 view.
//
// FirstFrame/<density>: a fresh store, the file opened (mapped, peak pyramid
// built) and the whole wave drawn; with density 1 the density display, whose
// coverage cache is built too. Beside it ffmpeg's waveform picture of the
// same file at the same size, timed in the same run: ratio = view / ffmpeg
// (goal: the view's first frame under 150 ms).
// ScrollOneColumn: the view moved by one column and redrawn (goal: 2 ms).
// ZoomStep: one step of the zoom slider with its redraw (goal: 16 ms).
// PlayLineTick: one tick of a playing voice, the trail restored and drawn
// again (goal: 0.5 ms).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/view/WaveEditView.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "common/WavFile.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/WorkFolder.h"

extern char** environ;

namespace {

using namespace kv;
namespace fs = std::filesystem;

constexpr std::int64_t kFrames = 10LL * 60 * 44100;
constexpr int32_t kWidth = 1024, kHeight = 256;

fs::path WorkDir() { return kv::test::WorkFolder("kv-viewbench"); }

// A tone under noise whose loudness swells, so columns differ.
const std::string& LongFile() {
    static const std::string path = [] {
        const std::string p = (WorkDir() / "long.wav").string();
        WavWriter writer(p, 2, 44100);
        writer.Open();
        std::vector<std::int16_t> block(2 * 44100);
        std::uint32_t noise = 1;
        for (std::int64_t done = 0; done < kFrames; done += 44100) {
            const int level = 4000 + int(done / 44100 % 20) * 1000;
            for (std::size_t i = 0; i < block.size(); ++i) {
                noise = noise * 1664525u + 1013904223u;
                const int tone = ((i / 2 + std::size_t(done)) % 100 < 50 ? level : -level);
                block[i] = std::int16_t(tone + int(noise >> 21) - 1024);
            }
            writer.Write(block);
        }
        writer.Close();
        return p;
    }();
    return path;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The view in a headless frame, over a store of its own.
struct Rig {
    window::ManualClock clock{0};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<toolkit::Toolkit> toolkit;
    waveeditor::CWaveStore store;
    toolkit::FrameWindow frame;
    std::unique_ptr<waveview::CWaveEditView> view;

    explicit Rig(bool density) {
        layer = std::make_unique<window::WindowLayer>(
            std::make_unique<window::HeadlessBackend>(window::Size{1280, 800}), &clock);
        toolkit = std::make_unique<toolkit::Toolkit>(*layer);
        const window::WindowId host =
            layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kWidth, kHeight), "host");
        layer->Show(host, true);
        view = std::make_unique<waveview::CWaveEditView>(store, [] { return 0u; });
        frame.AddBackBufferListener([this](gfx::Picture&) { view->OnBackBufferReplaced(); });
        frame.CreateInWindow(*toolkit, toolkit::Rect::OfSize(0, 0, kWidth, kHeight), host, 1, toolkit::kChildWindow, 0);
        view->Create(toolkit::Rect::OfSize(0, 0, kWidth, kHeight), &frame, 1, toolkit::kStretchX | toolkit::kStretchY,
                     0);
        view->SetNewWaveDrawMode(density);
    }
    ~Rig() {
        view->Destroy();
        frame.Destroy();
    }
};

#ifdef KV_FFMPEG
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

void BM_FirstFrame(benchmark::State& state) {
    const bool density = state.range(0) != 0;
    LongFile();
    double view = 0, ffmpeg = 0;
    for (auto _ : state) {
        Rig rig(density);
        auto t = std::chrono::steady_clock::now();
        if (!rig.view->Load(LongFile())) state.SkipWithError("load failed");
        view += Seconds(t);
#ifdef KV_FFMPEG
        t = std::chrono::steady_clock::now();
        if (Spawn({KV_FFMPEG, "-v", "quiet", "-y", "-i", LongFile(), "-filter_complex", "showwavespic=s=1024x256",
                   "-frames:v", "1", (WorkDir() / "waves.png").string()}) != 0)
            state.SkipWithError("ffmpeg failed");
        ffmpeg += Seconds(t);
#endif
    }
    const double n = double(state.iterations());
    state.counters["view_ms"] = view / n * 1000;
    state.counters["ffmpeg_ms"] = ffmpeg / n * 1000;
    state.counters["ratio"] = ffmpeg > 0 ? view / ffmpeg : 0;
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScrollOneColumn(benchmark::State& state) {
    Rig rig(false);
    rig.view->Load(LongFile());
    const std::int64_t count = kFrames / 8, column = count / kWidth;
    rig.view->SetViewSamples(0, count, true);
    std::int64_t start = 0;
    for (auto _ : state) {
        start = start + column + count > kFrames ? 0 : start + column;
        rig.view->SetViewSamples(start, count, true);
    }
}
BENCHMARK(BM_ScrollOneColumn)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state) {
    Rig rig(false);
    rig.view->Load(LongFile());
    double z = 1;
    for (auto _ : state) {
        z = z <= 0.05 ? 1 : z - 0.05;
        rig.view->Zoom(z);
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_PlayLineTick(benchmark::State& state) {
    Rig rig(false);
    rig.view->Load(LongFile());
    rig.view->SetCorrectPlayLine(false);
    rig.view->SetLoopMode(true);
    rig.view->Play(false);
    for (auto _ : state) {
        // 20 ms of frames between two ticks.
        rig.view->StreamToNowhere(882);
        rig.view->Tick();
    }
}
BENCHMARK(BM_PlayLineTick)->Unit(benchmark::kMicrosecond);

}  // namespace
