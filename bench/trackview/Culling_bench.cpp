// Culling one lane of 10,000 clips with 20 in view: the binary-search
// version against the linear walk over every clip, on the same lane.
#include <benchmark/benchmark.h>

#include <chrono>

#include "modules/trackview/framework/ScreenObj.h"

namespace {

using namespace kv::trackview;

constexpr int kClips = 10000;

struct Lane {
    CScreenObj lane;
    CRectF view;
    Lane() {
        // Clips one unit long with a gap of one, in order along x.
        for (int i = 0; i < kClips; ++i) {
            auto* clip = new CScreenObj;
            clip->Create(float(2 * i), 0, float(2 * i + 1), 1, &lane, -1, true);
        }
        // 20 clips from the middle of the lane.
        view = {2.0f * 5000 + 0.5f, 0, 2.0f * 5019 + 0.5f, 1};
    }
};

void BM_UpdateVisibleLinear(benchmark::State& state) {
    Lane lane;
    for (auto _ : state) {
        lane.lane.UpdateVisible(lane.view);
        benchmark::DoNotOptimize(lane.lane.visibleChildren.data());
    }
    state.counters["visible"] = double(lane.lane.visibleChildren.size());
}

void BM_UpdateVisibleSortedX(benchmark::State& state) {
    Lane lane;
    for (auto _ : state) {
        lane.lane.UpdateVisibleSortedX(lane.view);
        benchmark::DoNotOptimize(lane.lane.visibleChildren.data());
    }
    state.counters["visible"] = double(lane.lane.visibleChildren.size());
}

// Both on one lane in one run; "speedup" is linear time over sorted time.
void BM_SortedSpeedup(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Lane lane;
    double linear = 0, sorted = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i) lane.lane.UpdateVisible(lane.view);
        auto t1 = Clock::now();
        for (int i = 0; i < 20; ++i) lane.lane.UpdateVisibleSortedX(lane.view);
        auto t2 = Clock::now();
        linear += std::chrono::duration<double>(t1 - t0).count();
        sorted += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(lane.lane.visibleChildren.data());
    }
    state.counters["speedup"] = sorted > 0 ? linear / sorted : 0;
}

BENCHMARK(BM_UpdateVisibleLinear);
BENCHMARK(BM_UpdateVisibleSortedX);
BENCHMARK(BM_SortedSpeedup);

}  // namespace
