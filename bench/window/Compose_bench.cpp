// One frame of a 1024 x 768 top-level window holding 40 nested windows after
// one small window changed: through OpenGL (whatever GL the SDL video driver
// gives: llvmpipe under the offscreen or X drivers) and in memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

using namespace kv::window;

namespace {

constexpr int kWindows = 40;

// A background, 8 scenes of 4 children each, 7 more on the background: 40.
std::vector<WindowId> BuildTree(WindowLayer& layer, WindowId& top) {
    std::vector<WindowId> all;
    top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 1024, 768), "bg", 0xFF101010);
    all.push_back(top);
    for (int s = 0; s < 8 && int(all.size()) < kWindows; ++s) {
        const WindowId scene = layer.Create(top, Rect::FromSize(20 + (s % 4) * 250, 20 + (s / 4) * 370, 230, 350),
                                            "scene", 0xFF000000u | uint32_t(0x203040 * (s + 1)));
        all.push_back(scene);
        for (int c = 0; c < 4 && int(all.size()) < kWindows; ++c)
            all.push_back(layer.Create(scene, Rect::FromSize(10 + c * 50, 10 + c * 60, 40, 40), "child",
                                       0xFF00FF00u | uint32_t(c * 40)));
    }
    while (int(all.size()) < kWindows)
        all.push_back(layer.Create(top, Rect::FromSize(int(all.size()) * 20, 740, 16, 16), "tile", 0xFFFFFFFF));
    for (WindowId w : all) layer.Show(w, true);
    return all;
}

void ComposeOneChange(benchmark::State& state, WindowLayer& layer, const std::vector<WindowId>& all) {
    layer.Render();
    const WindowId small = all[3];
    uint32_t colour = 0;
    for (auto _ : state) {
        const auto s = layer.GetSurface(small);
        s.SetPixel(int32_t(colour % 40), int32_t(colour / 40 % 40), 0xFF000000u | colour);
        ++colour;
        layer.Invalidate(small, Rect::FromSize(0, 0, 8, 8));
        layer.Render();
    }
}

// The SDL backend with its GL compositor; none, with the benchmark skipped,
// where no GL can be had.
std::unique_ptr<SdlBackend> GlBackend(benchmark::State& state) {
    try {
        return std::make_unique<SdlBackend>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

void BM_ComposeGl(benchmark::State& state) {
    std::unique_ptr<SdlBackend> b = GlBackend(state);
    if (!b) return;
    SdlBackend* backend = b.get();
    WindowLayer layer(std::move(b));
    WindowId top = kNoWindow;
    const auto all = BuildTree(layer, top);
    ComposeOneChange(state, layer, all);
    state.counters["uploaded_bytes_per_frame"] =
        benchmark::Counter(double(backend->Compositor().BytesUploaded()), benchmark::Counter::kAvgIterations);
}

// The floor under every GL frame: one window, one changed pixel, presented.
void BM_PresentOnlyGl(benchmark::State& state) {
    std::unique_ptr<SdlBackend> b = GlBackend(state);
    if (!b) return;
    WindowLayer layer(std::move(b));
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 1024, 768), "bg");
    layer.Show(top, true);
    layer.Render();
    for (auto _ : state) {
        layer.Invalidate(top, Rect::FromSize(0, 0, 1, 1));
        layer.Render();
    }
}

// Every scene cut to an ellipse, so each of its children is cut by it too.
void ShapeScenes(WindowLayer& layer, WindowId top) {
    for (WindowId scene : layer.GetChildren(top)) {
        const Rect r = layer.GetRect(scene);
        if (r.Height() < 100) continue;
        kv::gfx2d::Mask1 m(r.Width(), r.Height());
        const double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
        for (int32_t y = 0; y < r.Height(); ++y)
            for (int32_t x = 0; x < r.Width(); ++x) {
                const double dx = (x - cx) / cx, dy = (y - cy) / cy;
                if (dx * dx + dy * dy <= 1.0) m.Set(x, y);
            }
        layer.SetShape(scene, std::move(m));
    }
}

// What collecting a frame costs when the parents' shapes cut their children.
void BM_CollectShapedScenes(benchmark::State& state) {
    WindowLayer layer(std::make_unique<HeadlessBackend>());
    WindowId top = kNoWindow;
    BuildTree(layer, top);
    if (state.range(0) != 0) ShapeScenes(layer, top);
    for (auto _ : state) benchmark::DoNotOptimize(layer.GetComposition(top));
}

void BM_ComposeShapedScenesGl(benchmark::State& state) {
    std::unique_ptr<SdlBackend> b = GlBackend(state);
    if (!b) return;
    WindowLayer layer(std::move(b));
    WindowId top = kNoWindow;
    const auto all = BuildTree(layer, top);
    ShapeScenes(layer, top);
    ComposeOneChange(state, layer, all);
}

void BM_ComposeSoftware(benchmark::State& state) {
    WindowLayer layer(std::make_unique<HeadlessBackend>());
    WindowId top = kNoWindow;
    const auto all = BuildTree(layer, top);
    ComposeOneChange(state, layer, all);
}

}  // namespace

BENCHMARK(BM_ComposeGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentOnlyGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectShapedScenes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeShapedScenesGl)->Unit(benchmark::kMillisecond);
