// One rollover fade step of a 120 x 40 button (cross-fade mask, blend into
// the fade surface, copy onto the scene window), and a pass over twenty
// fading buttons as the main loop makes it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/skin/PictureStage.h"
#include "skin/elements/ZkButton.h"

namespace {

using namespace kv;
using namespace kv::skin;

// The buttons are made on the base's scene and pictures, each with its fade already started, and
// the clock then moves on once for all of them. An empty fader does not stop the constructor, so a
// benchmark tests it before taking a step.
struct Stage : kv::skin::bench::PictureStage {
    std::vector<std::unique_ptr<ZkButton>> buttons;
    FaderLibrary fader = LoadFaderLibrary(KV_FADER_LIBRARY);

    explicit Stage(int32_t count) {
        AddPicture("P", 120, 40, 7);
        AddPicture("PR", 120, 40, 13);
        for (int32_t i = 0; i < count; ++i) {
            ZkTransferbutton r;
            r.buttonname = "B" + std::to_string(i);
            r.Buttonsubtyp = "BUTTON rollover";
            // Eight buttons to a row: i = 19 gives column 3, row 2, so left 460 and top 130, and
            // no two overlap.
            r.left = 10 + (i % 8) * 150, r.top = 10 + (i / 8) * 60, r.width = 120, r.height = 40;
            r.Passive = "P";
            r.PassiveRollover = "PR";
            auto b = std::make_unique<ZkButton>();
            ZkElementContext c;
            c.record = &r;
            c.bitmaps = &bitmaps;
            c.canvas = scene.get();
            c.elementindex = i + 1;
            b->CreateElement(c);
            b->SetLeinwand(scene.get());
            b->SetFader(fader);
            b->LoadGraphics(&pictures.sources);
            b->StartFade();
            buttons.push_back(std::move(b));
        }
        clock.Advance(250);  // half-way through the fade, the pointer elsewhere
    }
    // Members go in reverse order of declaration, which would end fader before the buttons that
    // were given it; clearing here ends the buttons first.
    ~Stage() { buttons.clear(); }
};

void BM_ButtonFadeStep(benchmark::State& state) {
    Stage stage(1);
    if (!stage.fader) {
        state.SkipWithError("no fader library");
        return;
    }
    ZkButton& b = *stage.buttons[0];
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.DoFadeControl(-1, -1));
        // Sets the start 250 ms behind the stage's clock again, so that the next iteration
        // measures the same half-way step instead of a later or finished fade.
        b.BFadestarttime = int32_t(stage.clock.NowMs() - 250);
    }
}
BENCHMARK(BM_ButtonFadeStep)->Unit(benchmark::kMicrosecond);

// One iteration is twenty steps, so divide by 20 to compare with the single button.
void BM_TwentyFadingButtonsPass(benchmark::State& state) {
    Stage stage(20);
    if (!stage.fader) {
        state.SkipWithError("no fader library");
        return;
    }
    for (auto _ : state) {
        for (auto& b : stage.buttons) {
            benchmark::DoNotOptimize(b->DoFadeControl(-1, -1));
            b->BFadestarttime = int32_t(stage.clock.NowMs() - 250);
        }
    }
}
BENCHMARK(BM_TwentyFadingButtonsPass)->Unit(benchmark::kMicrosecond);

}  // namespace
