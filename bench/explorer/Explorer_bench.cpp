// The explorer on a folder of 10,000 files. ChangeRootToDrawnList: from
// ChangeRoot until the list has drawn its first picture (headless window
// layer, real fonts); the goal is within twice LsF (`ls -f` on the same
// folder) in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "activex/explorer/ExplorerControl.h"
#include "activex/explorer/FolderEntries.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/EmptyFiles.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000;

struct Folder {
    kv::test::TempFolder tmp{"kv-explorer-bench"};
    const fs::path& path = tmp.Path();
    Folder() { kv::test::MakeEmptyTakes(path, kFiles, ".WAV", ".mp3"); }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_ChangeRootToDrawnList(benchmark::State& state) {
    const std::string folder = TheFolder().path.string();
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>(kv::window::Size{1024, 768}));
    const kv::window::WindowId top =
        layer.Create(kv::window::kNoWindow, kv::gfx2d::Rect::FromSize(0, 0, 1024, 768), "top");
    layer.Show(top, true);
    kv::explorer::ExplorerControl explorer(layer, top, kv::gfx2d::Rect{0, 0, 800, 400});
    explorer.FileFilter() = {"*.mp3", "*.wav", "*.zrk"};
    layer.Pump();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        explorer.ChangeRoot(folder);
        explorer.List().PaintNow();
        const auto end = std::chrono::steady_clock::now();
        if (explorer.Rows().size() != kFiles) {
            state.SkipWithError("the folder is not whole");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        layer.Pump();
    }
}
BENCHMARK(BM_ChangeRootToDrawnList)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder read and ordered alone, the explorer's share of it.
void BM_ReadFolder(benchmark::State& state) {
    for (auto _ : state) {
        const auto entries = kv::explorer::ReadFolder(TheFolder().path);
        if (!entries || entries->size() != kFiles) state.SkipWithError("the folder is not whole");
    }
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond);

void BM_LsF(benchmark::State& state) {
    const std::string folder = TheFolder().path.string();
    for (auto _ : state)
        if (kv::test::RunProgram({"ls", "-f", folder}, true) != 0) {
            state.SkipWithError("ls did not run");
            break;
        }
}
BENCHMARK(BM_LsF)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
