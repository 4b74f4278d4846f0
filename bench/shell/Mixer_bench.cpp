// The mixer on the real skin library and the default skin, headless: the 17
// strips repainted as the song view scrolls, the mute-only repaint, the
// first solo (51 engine mutes and the repaint) and the replay of a saved
// mixer state. The audio side is absent: its calls cost nothing here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "shell/core/EngineAdapter.h"
#include "shell/core/Host.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/state/kv_Soundgate.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;
using namespace kv;

namespace {

// The program's start on the default skin, with the mixer shown.
struct Program {
    kv::test::TempFolder tmp{"kv-mixer-bench"};
    const fs::path& scratch = tmp.Path();
    window::FontLibrary fonts;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<skin::ZkAppMaster2> engine;
    std::unique_ptr<shell::EngineAdapter> adapter;
    shell::kv_Soundgate bridge{(scratch / "no-bridge.so").string()};
    shell::ShellState state;
    std::unique_ptr<shell::SceneObjects> scenes;
    std::unique_ptr<shell::UniMatrix> uni;
    std::unique_ptr<shell::Host> host;
    shell::kv_Mixer* mixer = nullptr;
    bool ok = false;

    Program() {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>());
        skin::SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = KV_PROGRAM_DIR;
        p.maskCacheFolder = scratch / "masks";
        p.databaseEnvironment.cacheRoot = scratch / "raw";
        p.persistenceFolder = scratch / "config";
        p.regionLibrary = fs::path(KV_PROGRAM_DIR) / "libShapewin.so";
        p.elementFactory = skin::MakeElementByKeyword;
        engine = std::make_unique<skin::ZkAppMaster2>(std::move(p));
        adapter = std::make_unique<shell::EngineAdapter>(*engine, *layer);
        state.engine = adapter.get();
        state.bridge = &bridge;
        state.programFolder = std::string(KV_PROGRAM_DIR) + "/";
        state.UserDataFolder = (scratch / "data").string();
        scenes = std::make_unique<shell::SceneObjects>(state);
        uni = std::make_unique<shell::UniMatrix>(state, *scenes);
        host = std::make_unique<shell::Host>(*uni);
        engine->SetComObject(host.get());
        if (uni->Main() != shell::UniMatrix::kStatusOk) return;
        mixer = static_cast<shell::kv_Mixer*>(scenes->Modules().mixer);
        adapter->SetButtonStateSilent(adapter->ElementIndex("MA_MIXER"), "active", true);
        scenes->Organizer().SzenenUmschalten("MIXER");
        ok = scenes->Organizer().mixerInUse;
    }
    ~Program() { engine->UnloadAll(); }
};

Program& TheProgram() {
    static Program p;
    return p;
}

bool Ready(benchmark::State& state) {
    if (TheProgram().ok) return true;
    state.SkipWithError("the program did not start on the default skin");
    return false;
}

// Goal: under 4 ms.
void BM_ScrollTracks(benchmark::State& state) {
    if (!Ready(state)) return;
    shell::kv_Mixer& m = *TheProgram().mixer;
    int32_t offset = 0;
    for (auto _ : state) {
        m.ScrollTracks(offset, true, false);
        offset = (offset + 1) % 35;
    }
}

// Goal: under 1 ms.
void BM_ScrollTracksOnlyMute(benchmark::State& state) {
    if (!Ready(state)) return;
    shell::kv_Mixer& m = *TheProgram().mixer;
    for (auto _ : state) m.ScrollTracks(0, false, true);
}

// Goal: under 2 ms (the solo and its end, each with 51 mutes and a repaint).
void BM_FirstSolo(benchmark::State& state) {
    if (!Ready(state)) return;
    Program& p = TheProgram();
    const int32_t solo = p.adapter->ElementIndex("MX_SOLO01");
    for (auto _ : state) {
        p.adapter->PushButton(solo);
        state.PauseTiming();
        p.adapter->PushButton(solo);
        state.ResumeTiming();
    }
}

// Goal: under 5 ms.
void BM_SetMixerFX(benchmark::State& state) {
    if (!Ready(state)) return;
    shell::kv_Mixer& m = *TheProgram().mixer;
    m.GetMixerFX();
    for (auto _ : state) m.SetMixerFX();
}

}  // namespace

BENCHMARK(BM_ScrollTracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTracksOnlyMute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSolo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetMixerFX)->Unit(benchmark::kMillisecond);
