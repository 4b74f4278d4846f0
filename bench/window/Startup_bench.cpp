// From init to the first shown frame of the engine's test skin: database
// read (from its record cache after the first run), tables, fonts, shaped
// scene windows, the main scene shown with its child nested, one frame
// composed and presented.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"
#include "testing/TempFolder.h"

using namespace kv::skin;
namespace fs = std::filesystem;

namespace {

template <class MakeBackend>
void Startup(benchmark::State& state, MakeBackend make) {
    const kv::test::TempFolder tmp("kv-startup-bench");
    const fs::path& scratch = tmp.Path();
    kv::window::FontLibrary fonts;
    for (auto _ : state) {
        std::unique_ptr<kv::window::Backend> backend;
        try {
            backend = make();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        kv::window::WindowLayer layer(std::move(backend));
        SkinPlatform p;
        p.layer = &layer;
        p.fonts = &fonts;
        p.libraryFolder = scratch;
        p.maskCacheFolder = scratch / "masks";
        p.databaseEnvironment.cacheRoot = scratch / "raw";
        p.regionLibrary = KV_REGION_LIBRARY;
        p.elementFactory = MakeElementByKeyword;
        ZkAppMaster2 engine(std::move(p));
        engine.init("Kuvo_AM.ini", "Bench", KV_ENGINE_SKIN, "", true, "", false, 1280);
        engine.SetScene(1, {2});
        layer.Render();
        state.PauseTiming();
        engine.UnloadAll();
        state.ResumeTiming();
    }
}

// The pauses of init sleep 10 ms each on the real clock; both variants keep them.
void BM_StartupHeadless(benchmark::State& state) {
    Startup(state, [] { return std::make_unique<kv::window::HeadlessBackend>(); });
}

void BM_StartupSdl(benchmark::State& state) {
    Startup(state, [] { return std::make_unique<kv::window::SdlBackend>(); });
}

}  // namespace

BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupSdl)->Unit(benchmark::kMillisecond)->Iterations(5);
