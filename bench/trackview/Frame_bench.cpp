// One frame of the arranger module's window: 1024 x 560 pixels, 48 tracks of
// 200 one-bar clips with titles, the song playing and followed, drawn on the
// display-less GL context of a headless window layer and finished (glFinish)
// before the frame counts. Goal: under 8 ms a frame on average; the 99th
// percentile is reported beside it. A second run compares the heap in use
// after 100 frames and after 10,000: it must not grow. A third run times
// the frame that reads the look's pictures again (every 30 seconds); with
// KV_BENCH_ARRANGER_CONSTANTS naming a constants text, the look is that one.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace {

using namespace kv::trackview;

constexpr int kTracks = 48, kClipsPerTrack = 200, kW = 1024, kH = 560;

struct PlayingSong {
    kv::window::ManualClock clock{1000};
    std::unique_ptr<kv::window::WindowLayer> layer;
    kv::window::WindowId top = kv::window::kNoWindow;
    std::unique_ptr<CArrangerPlugin> module;

    PlayingSong() {
        layer = std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::HeadlessBackend>(), &clock);
        top = layer->Create(kv::window::kNoWindow, kv::window::Rect::FromSize(0, 0, kW, kH), "scene");
        layer->Show(top, true);
        module = std::make_unique<CArrangerPlugin>();
        for (int t = 0; t < kTracks; ++t) {
            IArrangeObj* track = module->CreateArrangeObj(KvId::AudioTrack);
            track->SetDocHandle(track);
            module->InsertArrangeObj(track, -1);
            for (int c = 0; c < kClipsPerTrack; ++c) {
                IArrangeObj* clip = module->CreateArrangeObj(KvId::AudioClip);
                clip->SetDocHandle(clip);
                const std::string title = "Loop " + std::to_string(c);
                clip->SetParam(KvId::ClipText, UniText(title.c_str()));
                clip->SetParam(KvId::ClipColourByIndex, UniInt(c % 4));
                track->InsertArrangeObj(clip, 4.0 * c, 4.0, 0.0);
            }
        }
        // The shipped look when its constants text is named (its pictures
        // make the 30-second re-read cost what it costs in the program).
        if (const char* look = std::getenv("KV_BENCH_ARRANGER_CONSTANTS"))
            module->SetParam(KvId::ArrangerConstantsFile, UniText(look));
        module->GetDisplayWindow()->Create(0, 0, kW, kH, kv::window::HandleOf(layer->Ref(top)), 1, 1);
        module->Player().Play(1);
        module->Player().TimeIs(16.0);
    }
    ~PlayingSong() { module.reset(); }

    void Frame() {
        clock.Advance(16);
        module->GetDisplayWindow()->Update();
        glFinish();
    }
};

// The heap in use: glibc's small blocks and the large ones it maps by
// themselves.
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// After a frame: whether it was drawn on a GL context at all. Without one the
// frames do no drawing, and their times would say nothing.
bool SkippedWithoutGl(benchmark::State& state) {
    if (glGetString(GL_VERSION) != nullptr) return false;
    state.SkipWithError("no GL context came up");
    return true;
}

void BM_ArrangerFrame(benchmark::State& state) {
    PlayingSong song;
    song.Frame();
    if (SkippedWithoutGl(state)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        song.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_ArrangerFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The frame that reads the look's pictures again, every 30 seconds.
void BM_ArrangerRefreshFrame(benchmark::State& state) {
    PlayingSong song;
    song.Frame();
    if (SkippedWithoutGl(state)) return;
    for (auto _ : state) {
        song.clock.Advance(CArrangerWindow::kTextureRefreshMs);
        song.Frame();
    }
}
BENCHMARK(BM_ArrangerRefreshFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ArrangerFrameHeap(benchmark::State& state) {
    PlayingSong song;
    song.Frame();
    if (SkippedWithoutGl(state)) return;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) song.Frame();
        const double early = double(HeapInUse());
        for (int i = 0; i < int(state.range(0)); ++i) song.Frame();
        const double late = double(HeapInUse());
        state.counters["heap_after_100_kb"] = early / 1024.0;
        state.counters["heap_after_10000_kb"] = late / 1024.0;
    }
}
BENCHMARK(BM_ArrangerFrameHeap)->Arg(9900)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
