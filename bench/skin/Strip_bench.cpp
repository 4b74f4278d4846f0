// One MainLoop pass of the skin engine while 100 strips of 10 frames each
// play their switch-on animation at once: every pass polls each strip and
// draws the ones whose frame changed. The clock moves 7 ms a pass, so at
// 24 frames per second about every sixth strip poll draws a new frame; a
// strip that arrives is pushed again so 100 keep running.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/ZkAnimation.h"
#include "skin/elements/tests/PictureFolder.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/engine/tests/HandMadeScenes.h"

using namespace kv::skin;
namespace window = kv::window;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kStrips = 100;

// A 24-bit BMP of w x h, each 10th of its height one grey.
void WriteStripPicture(const fs::path& file, int32_t w, int32_t h) {
    kv::skin::test::WriteBmp(file, w, h,
                             [h](int32_t, int32_t y) { return uint32_t((h - 1 - y) * 250 / h) * 0x010101u; });
}

struct Skin {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkAppMaster2> engine;
    kv::skin::test::PictureFolder pictures;
    ZkTransferBitmap picture;
    NameIndex<ZkTransferBitmap*> bitmaps;
    std::vector<ZkAnimation*> strips;

    Skin() {
        layer = std::make_unique<window::WindowLayer>(
            std::make_unique<window::HeadlessBackend>(window::Size{1600, 1200}), &clock);
        engine = kv::skin::test::HandMadeEngine(*layer);
        ZkAppMaster2& e = *engine;
        WriteStripPicture(pictures.scratch / "pics" / "led.bmp", 24, 240);
        picture.name = "LED";
        picture.Path = "led.bmp";
        picture.SubTyp = "MBM";
        bitmaps.Add("LED", &picture);

        kv::skin::test::HandMadeScenes scenes(e, *layer);
        const int32_t sceneIndex = scenes.AddScene("scene1", window::Rect::FromSize(0, 0, 800, 600));
        ZkSceneWindow* scene = e.SceneWindows[size_t(sceneIndex)].get();
        e.Elements.resize(1);
        for (int32_t k = 0; k < kStrips; ++k) {
            ZkTransferbutton r;
            r.buttonname = "LED" + std::to_string(k);
            r.Buttonsubtyp = "STRIP";
            r.scene = "scene1";
            r.left = (k % 25) * 30, r.top = (k / 25) * 30, r.width = 24, r.height = 24;
            r.AddSpecial("Animation", "LED");
            r.AddSpecial("Phases", "10");
            r.AddSpecial("ActivePhase", "10");
            r.AddSpecial("PassivePhase", "1");
            auto s = std::make_unique<ZkAnimation>();
            const auto i = static_cast<int32_t>(e.Elements.size());
            ZkElementContext c;
            c.record = &r;
            c.interfaceobject = e.InterfaceObject();
            c.bitmaps = &bitmaps;
            c.canvas = scene;
            c.elementindex = i;
            c.AnimationOnColl = &e.AnimationOnElements;
            c.AnimationOffColl = &e.AnimationOffElements;
            s->CreateElement(c);
            s->SetLeinwand(scene);
            s->LoadGraphics(&pictures.sources);
            strips.push_back(s.get());
            e.ElementIndexByName.Add(r.buttonname, i);
            e.Elements.push_back(std::move(s));
            e.LastLists[size_t(sceneIndex)].push_back(i);
        }
        e.BuildActiveElementLists();
        layer->Render();
    }
    ~Skin() { engine.reset(); }
    // Starts every strip that is not animating from Passive again.
    void KeepRunning() {
        for (ZkAnimation* s : strips) {
            if (engine->AnimationOnElements.Has(std::to_string(s->GetDBIndex()))) continue;
            int32_t passive = kPassive;
            s->SetElementState(passive, false);
            s->PushMe(false);
        }
    }
};

void BM_MainLoop100Strips(benchmark::State& state) {
    Skin skin;
    skin.KeepRunning();
    int64_t drawn = 0;
    for (auto _ : state) {
        skin.clock.Advance(7);
        benchmark::DoNotOptimize(skin.engine->MainLoop());
        state.PauseTiming();
        drawn += int64_t(skin.engine->AnimationOnElements.Size());
        skin.KeepRunning();
        state.ResumeTiming();
    }
    state.counters["strips_running"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MainLoop100Strips)->Unit(benchmark::kMicrosecond);

}  // namespace
