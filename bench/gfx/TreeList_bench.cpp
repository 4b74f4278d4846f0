// The list and tree views: filling a list through the exports, repainting a
// full 1024 x 768 list, scrolling it by a line, and opening a folder of 5,000
// folders in the folder tree beside find(1) listing the same folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/treelist/KuvoTreeList.h"
#include "gfx/treelist/Registry.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/TempFolder.h"

// Times the list and tree controls through the flat exports, with no real window: a headless layer
// supplies the parent, and the registry hands back the control behind the name "bench". Each
// benchmark holds a Views, which fills the list and unloads everything again when it goes out of
// scope. The painting runs draw straight into a memory surface. The folder run and the insert run
// measure their own intervals, so setup and teardown stay out of the result.
extern char** environ;

namespace {

using kv::treelist::Registry;

// The members initialise in declaration order, and each needs the one before: the layer makes the
// window, and the parent takes a reference to that window. The destructor body runs before the
// members are destroyed, so the views are unloaded while their parent and layer still exist.
struct Views {
    std::unique_ptr<kv::window::WindowLayer> layer =
        std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::HeadlessBackend>());
    kv::window::WindowId top = layer->Create(kv::window::kNoWindow, kv::gfx2d::Rect{0, 0, 1024, 768}, "caller");
    KuvoParentWindow parent{layer->Ref(top), nullptr, nullptr, nullptr};
    ~Views() { UnloadAllVB(); }
    // Four columns of 256 pixels fill the 1024 pixel width exactly. The column and row calls carry
    // no list name, unlike SetItemHeightVB, which does. The caller gets a plain pointer to look
    // through and must not use it after UnloadAllVB.
    kv::treelist::ListControl* MakeList(int32_t rows) {
        CreateExtendedListVB("bench", &parent, 0, 0, 1024, 768, 5, 0, 0, "");
        for (int32_t c = 0; c < 4; ++c)
            InsertColumnVB(c, "Column", 256, c, "Arial", 0, 13, 0, c == 0, 255, 255, 255, "", 0, 0, 0, 60, 60, 60);
        SetItemHeightVB("bench", 16);
        for (int32_t i = 0; i < rows; ++i) AddRow(i);
        return Registry::Instance().FindList("bench", false)->List();
    }
    // One row costs four exports: the insert sets the first column and three calls set the others.
    // Every third row (0, 3, 6 and so on) gets a different flag, so the rows are not all alike.
    static void AddRow(int32_t i) {
        InsertListItemVB(i, "Loop with a name", -1, "Arial", 0, 13, 0, i % 3 == 0, 200, 40, 40);
        SetListItemTextVB(i, 1, "1234 kB");
        SetListItemTextVB(i, 2, "WAV");
        SetListItemTextVB(i, 3, "Beats");
    }
};

void BM_Insert10000RowsOf4Columns(benchmark::State& state) {
    // Only the inserts are timed: making and unloading the list are not.
    for (auto _ : state) {
        // A fresh Views in each pass means that the list starts empty every time. Its destructor
        // runs after the time is recorded, so unloading 10,000 rows is not counted.
        Views v;
        CreateExtendedListVB("bench", &v.parent, 0, 0, 1024, 768, 5, 0, 0, "");
        for (int32_t c = 0; c < 4; ++c)
            InsertColumnVB(c, "Column", 256, c, "Arial", 0, 13, 0, 0, 0, 0, 0, "", 0, 0, 0, 0, 0, 0);
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < 10000; ++i) Views::AddRow(i);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_FullRepaint1024x768(benchmark::State& state) {
    Views v;
    // 200 rows of 16 pixels make 3200 pixels, well over the 768 visible, so rows reach the bottom
    // edge of the surface.
    kv::treelist::ListControl* list = v.MakeList(200);
    kv::gfx2d::Surface target(1024, 768, kv::gfx2d::PixelFormat::Bgra32);
    for (auto _ : state) {
        list->PaintInto(target);
        benchmark::DoNotOptimize(target.View().data);
    }
}

void BM_LineScrollWithRepaint(benchmark::State& state) {
    Views v;
    kv::treelist::ListControl* list = v.MakeList(2000);
    kv::gfx2d::Surface target(1024, 768, kv::gfx2d::PixelFormat::Bgra32);
    bool down = true;
    for (auto _ : state) {
        // The top row swings between 0 and 100, so the scroll never stops at an end however many
        // passes run. With 2000 rows and at most 48 in view, row 100 is far from the bottom.
        if (list->TopRow() == 0) down = true;
        if (list->TopRow() >= 100) down = false;
        ScrollLineVB("bench", 1, down ? 0 : 1);
        list->PaintInto(target);
        benchmark::DoNotOptimize(target.View().data);
    }
}

// Wall seconds of find listing the folders of dir.
double FindSeconds(const std::string& dir) {
    std::vector<std::string> args = {"/usr/bin/find", dir, "-mindepth", "1", "-maxdepth", "1", "-type", "d"};
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // must live until the spawn. The closing null ends the argument list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno; any failure is answered as -1
    // seconds.
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenFolderOf5000Folders(benchmark::State& state) {
    kv::test::TempFolder home("treelist-bench");
    const auto dir = home.Path() / "many";
    std::filesystem::create_directory(dir);
    for (int i = 0; i < 5000; ++i) ::mkdir((dir / ("folder " + std::to_string(i))).c_str(), 0755);
    Views v;
    double treeSeconds = 0, findSeconds = 0;
    for (auto _ : state) {
        // Removes the tree of the previous pass, so that "bench" can be created anew and each pass
        // fills an empty tree.
        UnloadAllVB();
        CreateExtendedTreeVB("bench", &v.parent, 0, 0, 400, 700, 0, 0, 0, "", 0, 0, 0);
        kv::treelist::TreeControl* tree = Registry::Instance().FindTree("bench", false)->Tree();
        const auto start = std::chrono::steady_clock::now();
        // The root's children are its folders: filling them is opening it.
        tree->MakeFolderTree(kv::treelist::FontDescription{}, dir);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        treeSeconds += seconds;
        // find runs once per pass, after the tree's time has been taken, so it adds nothing to the
        // reported time. Its own figure includes starting the process.
        findSeconds += FindSeconds(dir.string());
        benchmark::DoNotOptimize(tree->Count());
    }
    state.counters["tree_ms"] = benchmark::Counter(treeSeconds * 1000 / double(state.iterations()));
    state.counters["find_ms"] = benchmark::Counter(findSeconds * 1000 / double(state.iterations()));
    // The ratio of the two totals, not a mean of ratios: 0.06 s for the tree against 0.02 s for
    // find gives 3. Above 1 the tree is slower.
    state.counters["tree_per_find"] = benchmark::Counter(findSeconds > 0 ? treeSeconds / findSeconds : 0);
}

}  // namespace

BENCHMARK(BM_Insert10000RowsOf4Columns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScrollWithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFolderOf5000Folders)->UseManualTime()->Unit(benchmark::kMillisecond);
