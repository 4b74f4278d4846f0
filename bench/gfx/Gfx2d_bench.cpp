// Surface work of a skin frame: full-screen copies, format conversion,
// stretching, and rasterising a long window outline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gfx2d/Blit.h"
#include "platform/gfx2d/Region.h"

namespace {

using namespace kv::gfx2d;
constexpr int32_t kW = 1024, kH = 768;

void BM_Copy32(benchmark::State& state) {
    Surface a(kW, kH, PixelFormat::Bgra32), b(kW, kH, PixelFormat::Bgra32);
    for (auto _ : state) Blit(b, Point{0, 0}, a, a.View().GetBounds());
    // Counts each copied pixel once, at 4 bytes: 3,145,728 bytes an iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

// Same size and call as BM_Copy32 but with a 24-bit source, so the gap between the two is the
// price of the format change.
void BM_Convert24To32(benchmark::State& state) {
    Surface a(kW, kH, PixelFormat::Bgr24), b(kW, kH, PixelFormat::Bgra32);
    for (auto _ : state) Blit(b, Point{0, 0}, a, a.View().GetBounds());
}

// One iteration is two full-screen passes, And then Or on the same destination, as in classic
// masked drawing; halve the time to set it beside BM_Copy32.
void BM_AndOr32(benchmark::State& state) {
    Surface a(kW, kH, PixelFormat::Bgra32), b(kW, kH, PixelFormat::Bgra32);
    for (auto _ : state) {
        Blit(b, Point{0, 0}, a, a.View().GetBounds(), RasterOp::And);
        Blit(b, Point{0, 0}, a, a.View().GetBounds(), RasterOp::Or);
    }
}

void BM_Stretch2x(benchmark::State& state) {
    // The source is 512 x 384, so each of its pixels has to cover 2 x 2 pixels of the destination.
    Surface a(kW / 2, kH / 2, PixelFormat::Bgra32), b(kW, kH, PixelFormat::Bgra32);
    for (auto _ : state) Stretch(b, b.View().GetBounds(), a, a.View().GetBounds());
}

void BM_Fill32(benchmark::State& state) {
    Surface b(kW, kH, PixelFormat::Bgra32);
    for (auto _ : state) Fill(b, b.View().GetBounds(), 0xFF336699);
}

void BM_PolygonRegion10000Points(benchmark::State& state) {
    std::vector<Point> outline;
    for (int i = 0; i < 10000; ++i) {
        const double t = 2 * M_PI * i / 10000.0;
        // A circle with 60 ripples, its radius running from 260 to 340. Around the centre (512,
        // 384) it stays within x 172 to 852 and y 44 to 724, inside the 1024 x 768 screen.
        const double r = 300 + 40 * std::sin(t * 60);
        // Near the ripples' crests and troughs neighbouring points lie only about 0.2 pixel apart,
        // so truncating to whole pixels yields repeated points that FromPolygon has to cope with.
        outline.push_back({int32_t(512 + r * std::cos(t)), int32_t(384 + r * std::sin(t))});
    }
    for (auto _ : state) {
        Region r = Region::FromPolygon(outline);
        benchmark::DoNotOptimize(r.Spans().data());
    }
}

}  // namespace

BENCHMARK(BM_Copy32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert24To32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AndOr32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stretch2x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonRegion10000Points)->Unit(benchmark::kMicrosecond);
