// One MainLoop pass of the skin engine with 40 shown scenes and 3,000
// elements: idle (the cursor stands still, nothing runs) and with the cursor
// moving over a scene of 200 mouse-active elements, none of them under it,
// so every one is asked. "NoSleep" is set: the pass itself is measured.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/tests/HandMadeScenes.h"

using namespace kv::skin;
namespace window = kv::window;

namespace {

// A cursor the benchmark moves without queueing input events.
class PointerBackend : public window::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    window::Point CursorPos() const override { return at; }
    window::Point at{0, 0};
};

struct Button : ZkElement {
    bool MausMoveCheck(int32_t& x, int32_t& y, int32_t, int32_t) override {
        return BLeft < x && x < BRight && BTop < y && y < BBottom;
    }
};

constexpr int32_t kScenes = 40;
constexpr int32_t kElements = 3000;
constexpr int32_t kBigScene = 200;

struct Skin {
    window::ManualClock clock{1000};
    PointerBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkAppMaster2> engine;

    Skin() {
        auto b = std::make_unique<PointerBackend>(window::Size{1600, 1200});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        engine = kv::skin::test::HandMadeEngine(*layer);
        ZkAppMaster2& e = *engine;
        kv::skin::test::HandMadeScenes scenes(e, *layer);
        const int32_t perSmallScene = (kElements - kBigScene) / (kScenes - 1);
        int32_t made = 0;
        for (int32_t s = 1; s <= kScenes; ++s) {
            // Small scenes in a row along the top; the big one below them.
            const bool big = s == kScenes;
            const auto rect =
                big ? window::Rect::FromSize(100, 400, 800, 600) : window::Rect::FromSize((s - 1) * 40, 0, 40, 300);
            const int32_t scene = scenes.AddScene("scene" + std::to_string(s), rect);
            const int32_t count = big ? kBigScene : (s == kScenes - 1 ? kElements - kBigScene - made : perSmallScene);
            for (int32_t k = 0; k < count; ++k) {
                // A 20 x 20 grid of 18 x 18 buttons with 2-pixel gaps.
                const std::string name = "e" + std::to_string(e.Elements.size());
                scenes.AddElement(scene, std::make_unique<Button>(), name, "BUTTON rollover",
                                  window::Rect::FromSize((k % 20) * 20, (k / 20) * 20, 18, 18));
            }
            if (!big) made += count;
        }
        e.BuildActiveElementLists();
        layer->Render();
    }
};

void BM_MainLoopIdle(benchmark::State& state) {
    Skin skin;
    skin.backend->at = {500, 1100};  // over the big scene, below its buttons
    skin.engine->MainLoop();
    for (auto _ : state) benchmark::DoNotOptimize(skin.engine->MainLoop());
    state.counters["elements"] = double(skin.engine->Elements.size() - 1);
}
BENCHMARK(BM_MainLoopIdle);

void BM_MainLoopCursorMovedOver200Elements(benchmark::State& state) {
    Skin skin;
    // Two points in the gaps between buttons: every element is asked and none
    // answers, the most work a move can cause.
    const window::Point points[] = {{100 + 19, 400 + 19}, {100 + 39, 400 + 39}};
    int n = 0;
    const uint64_t before = skin.engine->cursorPasses;
    for (auto _ : state) {
        skin.backend->at = points[n++ & 1];
        benchmark::DoNotOptimize(skin.engine->MainLoop());
    }
    if (skin.engine->cursorPasses - before != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the cursor was not followed");
    state.counters["asked"] = double(skin.engine->ActiveElementLists[kScenes].size());
}
BENCHMARK(BM_MainLoopCursorMovedOver200Elements);

}  // namespace
