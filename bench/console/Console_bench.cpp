// The console taking lines from four threads at once (each line locks the
// console and formats its time and module), and the watch window painting
// 500 rows whose variables are read afresh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/Console.h"
#include "console/windows/WatchView.h"
#include "platform/window/HeadlessBackend.h"

namespace {

using kv::console::Console;

constexpr int kThreads = 4;
constexpr int kLines = 100000;
constexpr int kRows = 500;

void BM_LinesFromFourThreads(benchmark::State& state) {
    for (auto _ : state) {
        Console console;
        kv::console::ConsoleModule* m = console.RegisterModule("Mixer", 0x0000FF);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&console, m] {
                for (int i = 0; i < kLines / kThreads; ++i) console.Message(m, "a line of the log");
            });
        }
        for (std::thread& t : threads) t.join();
        benchmark::DoNotOptimize(console.LogLineCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LinesFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WatchRepaint500Rows(benchmark::State& state) {
    kv::window::ManualClock clock{0};
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>(kv::window::Size{1024, 768}), &clock);
    kv::window::FontLibrary fonts;
    Console console;
    kv::console::ConsoleModule* m = console.RegisterModule("Engine", 0xC80000);
    std::vector<int32_t> values(kRows);
    for (int i = 0; i < kRows; ++i) {
        if (i % 2 == 0)
            console.RegisterReference(m, "ref " + std::to_string(i));
        else
            console.RegisterVariable(m, "var " + std::to_string(i), ecLong, &values[i]);
    }
    const kv::window::WindowId top = layer.Create(kv::window::kNoWindow, kv::gfx2d::Rect::FromSize(0, 0, 400, 300));
    kv::console::WatchView view(console, layer, fonts);
    view.Create(top, kv::gfx2d::Rect::FromSize(0, 0, 400, 300), "watch");
    view.Show(true);
    layer.Show(top, true);
    // One repaint as the refresh timer makes it: every row read and
    // formatted, the rows in the window drawn.
    for (auto _ : state) {
        view.RepaintNow();
        ++values[1];
    }
}
BENCHMARK(BM_WatchRepaint500Rows)->Unit(benchmark::kMillisecond);

}  // namespace
