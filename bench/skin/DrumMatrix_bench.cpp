// The step matrix of the hyper generator's size (16 steps by 25 keys, cells of
// 40 x 16 pixels on a 1280 x 800 scene, headless): a whole-grid Paint (goal:
// under 2 ms) and one step of the running column over columns where every
// cell holds a note, the worst case (goal: under 0.3 ms). Every cell is copied
// from its picture into the scene's picture and invalidates its own rectangle,
// as in the program.
#include <benchmark/benchmark.h>

#include "bench/skin/PictureStage.h"
#include "skin/widgets/ZkDrumMatrix.h"

namespace {

using namespace kv;
using namespace kv::skin;

struct Stage : kv::skin::bench::PictureStage {
    ZkDrumMatrix matrix;

    explicit Stage(bool full) {
        AddPicture("OFF", 40, 16, 3);
        AddPicture("ON", 40, 16, 7);
        AddPicture("RUN", 40, 16, 13);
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
