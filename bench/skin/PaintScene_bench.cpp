// PaintScene of the default skin's MAIN scene at the 1280 level: every
// element of the scene draws its picture and caption into the scene
// window's retained surface, as the program does when it shows MAIN.
// The skin is the one the build generates into the program folder.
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

struct DefaultSkin {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<ZkAppMaster2> engine;
    kv::test::TempFolder scratchFolder{"kv-paintscene-bench"};
    const fs::path& scratch = scratchFolder.Path();
    int32_t main = 0;

    DefaultSkin() {
        layer = std::make_unique<window::WindowLayer>(
            std::make_unique<window::HeadlessBackend>(window::Size{1280, 1024}), &clock);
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

}  // namespace

BENCHMARK_MAIN();
