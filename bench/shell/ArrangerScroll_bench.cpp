// One horizontal scroll step of the arranger scene: the user moves the song
// scroller, the other five scenes' scrollers follow, the bar ruler is laid
// out anew and the engine's view is asked to seek (its drawing is not part
// of the step). The skin engine and the audio side are the recording fakes,
// whose text logging makes the figure an upper bound. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include "shell/scenes/arranger/kv_Arranger.h"
// g++ 12 at -O2 misreads the recorders' string joins as an overlapping
// copy of an impossible size (a false -Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "testing/shell/Recorders.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace kv::shell;

void BM_ArrangerHorizontalScrollStep(benchmark::State& state) {
    test::RecordingEngine engine;
    test::RecordingBridge bridge;
    ShellState shell;
    shell.engine = &engine;
    shell.bridge = &bridge;
    shell.productValue = kProductValue;
    shell.rulers.InitRulers(engine);
    shell.rulers.mainLoopStarted = true;
    SceneModules modules;
    test::Logged<Studio3D> studio3D{engine.calls, "Studio3D"};
    test::LoggedNamer<BassGenerator> bass{engine.calls, "Bass"};
    test::Logged<DrumMatrix> drums{engine.calls, "Drums"};
    test::LoggedNamer<HyperGenerator> hyper{engine.calls, "Hyper"};
    modules.studio3D = &studio3D;
    modules.bassGenerator = &bass;
    modules.drumMatrix = &drums;
    modules.hyperGenerator = &hyper;
    studio3D.SCROLL_HOR_I = engine.ElementIndex("AN_SCROLL_HOR");
    bass.SCROLL_HOR_I = engine.ElementIndex("BG_SCROLL_HOR");
    drums.SCROLL_HOR_I = engine.ElementIndex("DM_SCROLL_HOR");
    hyper.SCROLL_HOR_I = engine.ElementIndex("HG_SCROLL_HOR");
    kv_Arranger arranger(shell);
    arranger.Attach(modules, nullptr);
    arranger.FirstInit();
    const int32_t scroller = arranger.SCROLL_HOR_I;
    int32_t bar = 0;
    for (auto _ : state) {
        bar = (bar + 1) % 990;
        arranger.TakeCommand("", "", "MA_SCROLL_HOR", scroller, bar);
        engine.calls.clear();
        bridge.calls.clear();
    }
    benchmark::DoNotOptimize(shell.scrollPosition);
}
BENCHMARK(BM_ArrangerHorizontalScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
