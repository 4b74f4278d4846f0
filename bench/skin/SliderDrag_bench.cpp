// One drag step of a 200 x 24 slider (move the head one pixel, paint track
// and head on the scene window, report the value text to the host).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/controls/ZkScroller.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkSourceMaster.h"

namespace {

using namespace kv;
using namespace kv::skin;

void writeBmp(const std::filesystem::path& file, int32_t w, int32_t h, uint8_t seed) {
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b(54 + size_t(stride) * h, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1, b[28] = 24;
    for (size_t i = 54; i < b.size(); ++i) b[i] = uint8_t(i * seed);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The host's end of a report: the text is built and handed over.
struct CountingServices : ControlServices {
    size_t chars = 0;
    void command(const std::string&, const std::string&, const std::string&, int32_t,
                 const std::string& valueText) override {
        chars += valueText.size();
    }
    void setCursorPos(int32_t, int32_t) override {}
    std::pair<int32_t, int32_t> sceneOrigin(const std::string&) override { return {0, 0}; }
    void hookMouseWheel(ZkSceneWindow*) override {}
};

void BM_SliderDragStep(benchmark::State& state) {
    window::ManualClock clock{1000};
    auto layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(), &clock);
    auto scene = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
    layer->SetRect(scene->hwnd(), gfx2d::Rect::FromSize(0, 0, 640, 480));
    const auto folder = std::filesystem::temp_directory_path() / ("kv-slider-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "pics");
    writeBmp(folder / "pics" / "track.bmp", 200, 24, 3);
    writeBmp(folder / "pics" / "head.bmp", 12, 24, 7);
    ZkSourceMaster sources;
    sources.SetAppPath(folder.string());
    sources.SetPicPath("pics");
    std::vector<std::unique_ptr<ZkTransferBitmap>> records;
    NameIndex<ZkTransferBitmap*> bitmaps;
    for (const char* name : {"track", "head"}) {
        auto r = std::make_unique<ZkTransferBitmap>();
        r->name = name;
        r->Path = std::string(name) + ".bmp";
        r->SubTyp = "bmp";
        bitmaps.add(name, r.get());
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
    slider.CreateElement(c);
    slider.SetLeinwand(scene.get());
    slider.LoadGraphics(&sources);
    int32_t x = 46, dx = 1;
    for (auto _ : state) {
        x += dx;
        if (x >= 234 || x <= 46) dx = -dx;
        slider.DoScrollControl(x, 50);
    }
    benchmark::DoNotOptimize(services.chars);
    slider.UnloadAll();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SliderDragStep);

}  // namespace

BENCHMARK_MAIN();
