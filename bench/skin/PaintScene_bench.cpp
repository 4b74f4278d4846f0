// PaintScene of the default skin's MAIN scene at the 1280 level: every
// element of the scene draws its picture and caption into the scene
// window's retained surface, as the program does when it shows MAIN. And the
// resize grip's release over the whole default skin: every scene scaled,
// every button moved, every scene painted again. The skin is the one the
// build generates into the program folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"
#include "testing/TempFolder.h"

using namespace kv::skin;
namespace window = kv::window;
namespace fs = std::filesystem;

namespace {

// The pointer where the benchmark puts it, for the grip's frame.
class PointerBackend : public window::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    window::Point CursorPos() const override { return at; }
    // The grip's frame follows only while a button is held.
    int32_t ButtonState() const override { return held; }
    window::Point at{0, 0};
    int32_t held = 0;
};

struct DefaultSkin {
    window::ManualClock clock{1000};
    PointerBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<ZkAppMaster2> engine;
    kv::test::TempFolder scratchFolder{"kv-paintscene-bench"};
    const fs::path& scratch = scratchFolder.Path();
    int32_t main = 0;

    DefaultSkin() {
        auto b = std::make_unique<PointerBackend>(window::Size{1280, 1024});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = KV_PROGRAM_DIR;
        p.maskCacheFolder = scratch / "masks";
        p.persistenceFolder = scratch / "config";
        p.graphicsBlockFolder = scratch / "block";
        p.debugFolder = scratch / "debug";
        p.databaseEnvironment.cacheRoot = scratch / "raw";
        p.messageBox = [](const std::string& m) { std::fprintf(stderr, "skin: %s\n", m.c_str()); };
        p.regionLibrary = KV_REGION_LIBRARY;
        p.elementFactory = MakeElementByKeyword;
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetFlags("NoSleep");
        const int32_t started =
            engine->init("Kuvo_AM.ini", "PaintSceneBench", KV_PROGRAM_DIR, {}, true, {}, false, 1280);
        if (started != ZkAppMaster2::kInitDone) {
            std::fprintf(stderr, "init answered %d\n", started);
            return;
        }
        main = engine->GetSceneIndex("MAIN");
        if (main != 0) engine->LoadSources(main);
    }
    ~DefaultSkin() {
        engine->UnloadAll();
        engine.reset();
    }
};

void PaintMain(benchmark::State& state) {
    DefaultSkin skin;
    if (skin.main == 0) {
        state.SkipWithError("the default skin did not start (is the content built?)");
        return;
    }
    for (auto _ : state) {
        skin.engine->PaintScene(skin.main);
        benchmark::ClobberMemory();
    }
}
// Goal: under 5 ms a paint.
BENCHMARK(PaintMain)->Unit(benchmark::kMillisecond);

// The default skin has no grip: MAIN's play button stands in for one. Every
// scene is loaded and painted first, as after a session that visited them
// all; the release then scales the background by 5/4 and back in turns.
void ResizerApply(benchmark::State& state) {
    DefaultSkin skin;
    if (skin.main == 0) {
        state.SkipWithError("the default skin did not start (is the content built?)");
        return;
    }
    ZkAppMaster2& e = *skin.engine;
    for (int32_t s = 1; s < int32_t(e.SceneWindows.size()); ++s) {
        e.LoadSources(s);
        e.PaintScene(s);
    }
    const int32_t grip = e.GetNameIndexCollection().Get("MA_PLAY");
    ZkElement* button = e.GetElement("MA_PLAY");
    if (grip <= 0 || button == nullptr) {
        state.SkipWithError("no MA_PLAY in MAIN");
        return;
    }
    button->Resizer = true;
    e.SetScene(skin.main, {});
    skin.layer->SetRect(e.Background().hWnd(), window::Rect::FromSize(0, 0, 1280, 1024));
    const window::Point corners[] = {{1600, 1280}, {1280, 1024}};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t x = button->BLeft + button->BWidth / 2, y = button->BTop + button->BHeight / 2;
        const window::Rect bg = skin.layer->GetRect(e.Background().hWnd());
        skin.backend->at = {bg.right, bg.bottom};
        e.ElementMausDown(1, 0, x, y, "MAIN", skin.main, grip);
        if (e.resizerColl.Empty()) {
            state.SkipWithError("the stand-in grip took no frame");
            return;
        }
        skin.backend->at = corners[n++ & 1];
        skin.backend->held = window::kButtonLeft;
        e.MainLoop();
        skin.backend->held = 0;
        state.ResumeTiming();
        e.MausUp(1, 0, x, y, "MAIN", skin.main);
        skin.layer->Render();
    }
    state.counters["scenes"] = double(e.SceneWindows.size() - 1);
    state.counters["elements"] = double(e.Elements.size() - 1);
}
// Goal: under 100 ms a release.
BENCHMARK(ResizerApply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
