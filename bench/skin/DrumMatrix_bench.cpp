// The step matrix of the hyper generator's size (16 steps by 25 keys, cells of
// 40 x 16 pixels on a 1280 x 800 scene, headless): a whole-grid Paint (goal:
// under 2 ms) and one step of the running column over columns where every
// cell holds a note, the worst case (goal: under 0.3 ms). Every cell is copied
// from its picture into the scene's picture and invalidates its own rectangle,
// as in the program.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/tests/PictureFolder.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/widgets/ZkDrumMatrix.h"

namespace {

using namespace kv;
using namespace kv::skin;

struct Stage {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkSceneWindow> scene;
    kv::skin::test::PictureFolder pictures;
    std::vector<std::unique_ptr<ZkTransferBitmap>> records;
    NameIndex<ZkTransferBitmap*> bitmaps;
    ZkDrumMatrix matrix;

    explicit Stage(bool full) {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(), &clock);
        scene = std::make_unique<ZkSceneWindow>(*layer, 15, 15);
        layer->SetRect(scene->hwnd(), gfx2d::Rect{0, 0, 1280, 800});
        for (const auto& [name, seed] :
             {std::pair{"OFF", uint8_t(3)}, std::pair{"ON", uint8_t(7)}, std::pair{"RUN", uint8_t(13)}}) {
            kv::skin::test::WriteNoiseBmp(pictures.scratch / "pics" / (std::string(name) + ".bmp"), 40, 16, seed);
            auto r = std::make_unique<ZkTransferBitmap>();
            r->name = name;
            r->Path = std::string(name) + ".bmp";
            bitmaps.Add(name, r.get());
            records.push_back(std::move(r));
        }
        ZkTransferbutton r;
        r.buttonname = "HG_MATRIX";
        r.Buttonsubtyp = "DRUMMATRIX";
        r.left = 100, r.top = 200, r.width = 640, r.height = 400;
        r.Passive = "OFF";
        r.Active = "ON";
        r.PassiveRollover = "RUN";
        r.AddSpecial("Elements_X", "16");
        r.AddSpecial("Elements_Y", "25");
        r.AddSpecial("BPM", "120");
        ZkElementContext c;
        c.record = &r;
        c.bitmaps = &bitmaps;
        c.canvas = scene.get();
        c.elementindex = 1;
        matrix.CreateElement(c);
        matrix.SetLeinwand(scene.get());
        matrix.LoadGraphics(&pictures.sources);
        for (int32_t x = 1; x <= 16; ++x)
            for (int32_t y = 1; y <= 25; ++y)
                if (full || (x + y) % 5 == 0) matrix.SetMatrixElement(x, y, 1);
    }
};

void BM_MatrixPaint(benchmark::State& state) {
    Stage stage(false);
    for (auto _ : state) stage.matrix.Paint();
}
BENCHMARK(BM_MatrixPaint)->Unit(benchmark::kMicrosecond);

void BM_MatrixColumnStep(benchmark::State& state) {
    Stage stage(true);
    int32_t column = 1;
    for (auto _ : state) {
        column = column % 16 + 1;
        stage.matrix.PlayElement(column);
    }
}
BENCHMARK(BM_MatrixColumnStep)->Unit(benchmark::kMicrosecond);

}  // namespace
