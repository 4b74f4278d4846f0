// The file chooser on a folder of 10,000 files. StartToFirstFrame: from
// StartDialog until the pump that builds the chooser has drawn it (headless
// window layer, real fonts); the goal is under 100 ms. ListFolder against
// ReadDirOnly (what `ls -f` does: the names in directory order, nothing
// else), in the same run; the goal is within twice the bare read.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "activex/filedialog/FolderListing.h"
#include "activex/filedialog/UniDialogControl.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/EmptyFiles.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000;

// The folder, made once for the whole run and removed at its end.
struct Folder {
    kv::test::TempFolder tmp{"kv-chooser-bench"};
    const fs::path& path = tmp.Path();
    Folder() { kv::test::MakeEmptyTakes(path, kFiles, ".WAV", ".kvs"); }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string folder = TheFolder().path.string();
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>(kv::window::Size{1024, 768}));
    kv::window::FontLibrary fonts;
    const kv::window::WindowId top =
        layer.Create(kv::window::kNoWindow, kv::gfx2d::Rect::FromSize(0, 0, 1024, 768), "top");
    layer.Show(top, true);
    layer.Pump();
    for (auto _ : state) {
        kv::filedialog::UniDialogControl dialog;
        dialog.SetPoster([&layer](std::function<void()> call) { layer.Post(std::move(call)); });
        dialog.SetHostWindow(&layer, &fonts, static_cast<long>(top));
        dialog.CreateDialog(-1, -1);
        dialog.SetInitialDirectory(folder);
        dialog.SetDefFilter("Songs (*.kvs)|*.kvs|All files (*.*)|*.*||");
        dialog.SetTitel("Open song");
        const auto start = std::chrono::steady_clock::now();
        dialog.StartDialog();
        layer.Pump();  // builds the chooser and composes the frame
        const auto end = std::chrono::steady_clock::now();
        if (dialog.Window() == nullptr) {
            state.SkipWithError("no chooser was drawn");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        dialog.EndDialog("CANCEL");
        while (layer.PostedCount() > 0) layer.Pump();
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListFolder(benchmark::State& state) {
    const std::string folder = TheFolder().path.string();
    for (auto _ : state) {
        auto listing = kv::filedialog::ListFolder(folder);
        benchmark::DoNotOptimize(listing.entries.data());
        if (listing.entries.size() != kFiles) state.SkipWithError("the folder is not whole");
    }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ReadDirOnly(benchmark::State& state) {
    const std::string folder = TheFolder().path.string();
    for (auto _ : state) {
        DIR* d = ::opendir(folder.c_str());
        std::size_t n = 0;
        while (const dirent* e = ::readdir(d)) {
            benchmark::DoNotOptimize(e->d_name[0]);
            ++n;
        }
        ::closedir(d);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadDirOnly)->Unit(benchmark::kMillisecond);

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
