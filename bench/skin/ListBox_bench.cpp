// A list box of many entries: filling it with 100,000 entries one AddToList
// at a time (goal: under 100 ms), and one wheel notch over it, which
// scrolls, repaints the list and composes the scene (goal: under 1 ms,
// whatever the entry count).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ZkListBox.h"
#include "skin/engine/ZkSceneWindow.h"

namespace {

using namespace kv;
using namespace kv::skin;

// Stands in for the host the list box reports to. The answers are constants and empty bodies, so
// the times hold the box's own work.
struct QuietServices : ControlServices {
    int32_t commands = 0;
    void Command(const std::string&, const std::string&, const std::string&, int32_t, const std::string&) override {
        ++commands;
    }
    void SetCursorPos(int32_t, int32_t) override {}
    std::pair<int32_t, int32_t> SceneOrigin(const std::string&) override { return {0, 0}; }
    void HookMouseWheel(ZkSceneWindow*) override {}
};

// Members are destroyed in reverse order of declaration: the layer goes before the clock it was
// given a pointer to, and the box before the services and the scene it uses. Keep that order when
// adding members.
struct Stage {
    window::ManualClock clock{1000};
    // Borrowed: the layer owns the backend, so this pointer is good only while the layer lives.
    window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkSceneWindow> scene;
    QuietServices services;
    std::unique_ptr<ZkListBox> box;

    Stage() {
        // The raw pointer has to be taken before the move, which leaves b null.
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1280, 800});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        scene = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
        layer->SetRect(scene->hwnd(), gfx2d::Rect{0, 0, 800, 600});
        scene->SetVisible(true);
        ZkTransferbutton r;
        r.buttonname = "LB";
        r.Buttonsubtyp = "LISTBOX";
        r.left = 40, r.top = 40, r.width = 300, r.height = 400;
        r.AddSpecial("FONT", "DejaVu Sans");
        r.AddSpecial("FontSize", "9");
        box = std::make_unique<ZkListBox>();
        box->SetServices(&services);
        ZkElementContext c;
        c.record = &r;
        c.canvas = scene.get();
        c.elementindex = 1;
        box->CreateElement(c);
        box->SetLeinwand(scene.get());
        // Draws the empty list once during set-up, so the first paint stays out of the measured
        // loops.
        box->Paint();
        layer->Pump();
    }
    ~Stage() {
        box->UnloadAll();
        box.reset();
    }
};

std::vector<std::string> Entries(int32_t n) {
    std::vector<std::string> e;
    e.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) e.push_back("Loop " + std::to_string(i) + " - Drums 120 bpm.wav");
    return e;
}

void BM_ListBoxFill100k(benchmark::State& state) {
    const std::vector<std::string> entries = Entries(100000);
    for (auto _ : state) {
        // Each pass fills a new, empty box. Building the stage and tearing it down again both
        // happen with the clock stopped, and no Pump runs while entries are added, so only the
        // AddToList calls count.
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        for (const std::string& e : entries) stage->box->AddToList(e);
        benchmark::DoNotOptimize(stage->box->GetElementNumber());
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListBoxFill100k)->Unit(benchmark::kMillisecond);

void BM_ListBoxWheelNotch(benchmark::State& state) {
    Stage stage;
    for (const std::string& e : Entries(int32_t(state.range(0)))) stage.box->AddToList(e);
    stage.layer->Pump();
    // The scene sits at the screen's origin, so this is (140, 140) in both systems, inside the
    // box's 40 to 340 by 40 to 440.
    const gfx2d::Point over{40 + 100, 40 + 100};
    // The sign flips before the wheel is sent on passes 200, 400 and so on: passes 1 to 199 scroll
    // down, 200 to 399 up.
    int32_t notch = -120, at = 0;
    for (auto _ : state) {
        // Down to the end of a stretch, then back up, so every notch moves.
        if (++at % 200 == 0) notch = -notch;
        stage.backend->Wheel(over, notch);
        stage.layer->Pump();
    }
    benchmark::DoNotOptimize(stage.box->GetTopIndex());
}
// Two sizes a hundredfold apart, so a cost that grows with the entry count shows up as a gap
// between the two times.
BENCHMARK(BM_ListBoxWheelNotch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
