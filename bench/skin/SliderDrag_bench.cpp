// One drag step of a 200 x 24 slider (move the head one pixel, paint track
// and head on the scene window, report the value text to the host).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/controls/ZkScroller.h"
#include "skin/elements/tests/PictureFolder.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkSourceMaster.h"

namespace {

using namespace kv;
using namespace kv::skin;

// The host's end of a report: the text is built and handed over.
struct CountingServices : ControlServices {
    // Summing the lengths uses every text handed over, and the total is read after the loop.
    size_t chars = 0;
    void Command(const std::string&, const std::string&, const std::string&, int32_t,
                 const std::string& valueText) override {
        chars += valueText.size();
    }
    void SetCursorPos(int32_t, int32_t) override {}
    std::pair<int32_t, int32_t> SceneOrigin(const std::string&) override { return {0, 0}; }
    void HookMouseWheel(ZkSceneWindow*) override {}
};

void BM_SliderDragStep(benchmark::State& state) {
    window::ManualClock clock{1000};
    auto layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(), &clock);
    auto scene = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
    layer->SetRect(scene->hwnd(), gfx2d::Rect::FromSize(0, 0, 640, 480));
    kv::skin::test::PictureFolder pictures;
    // The pictures match the record below: the track is the slider's 200 x 24, the head as wide as
    // its pointer width of 12.
    kv::skin::test::WriteNoiseBmp(pictures.scratch / "pics" / "track.bmp", 200, 24, 3);
    kv::skin::test::WriteNoiseBmp(pictures.scratch / "pics" / "head.bmp", 12, 24, 7);
    std::vector<std::unique_ptr<ZkTransferBitmap>> records;
    // Holds plain pointers to the records that the vector above owns. The vector may grow without
    // harm, since that moves the unique_ptrs and not the records.
    NameIndex<ZkTransferBitmap*> bitmaps;
    for (const char* name : {"track", "head"}) {
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = std::string(name) + ".bmp";
        r->SubTyp = "bmp";
        // Has to come before the move, after which r is null.
        bitmaps.Add(name, r.get());
        records.push_back(std::move(r));
    }
    ZkTransferbutton rec;
    rec.buttonname = "VOL";
    rec.Buttonsubtyp = "scroller";
    rec.scene = "MAIN";
    rec.left = 40, rec.top = 40, rec.width = 200, rec.height = 24;
    rec.FunctionName = "Volume";
    rec.orientation = "horizontal";
    rec.PoinerWidth = 12;
    rec.ScrollerBackground = "track";
    rec.ScrollerHead = "head";
    CountingServices services;
    ZkScroller slider;
    slider.SetServices(&services);
    ZkElementContext c;
    c.record = &rec;
    c.bitmaps = &bitmaps;
    c.elementindex = 1;
    // The record, bitmap index and services are all filled in by now. Target window and pictures
    // follow, before the first drag step paints.
    slider.CreateElement(c);
    slider.SetLeinwand(scene.get());
    slider.LoadGraphics(&pictures.sources);
    // The track spans 40 to 240 and half a head is 6, so x runs between 46 and 234. It turns at
    // either end, going 233, 234, 233, and so changes by one pixel on every pass.
    int32_t x = 46, dx = 1;
    for (auto _ : state) {
        x += dx;
        if (x >= 234 || x <= 46) dx = -dx;
        slider.DoScrollControl(x, 50);
    }
    benchmark::DoNotOptimize(services.chars);
    // Unloads while the scene, the pictures and the records, all declared earlier, still exist.
    slider.UnloadAll();
}
BENCHMARK(BM_SliderDragStep);

}  // namespace

BENCHMARK_MAIN();
