// The intro's picture at 1920 x 1080: the screen read (from the X server
// when one is there) and the composition of the dimmed screen with a
// 480 x 200 logo cut in. The goal is both together under 30 ms.
#include <benchmark/benchmark.h>

#include "platform/gfx2d/Blit.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/X11Support.h"
#include "skin/engine/IntroPicture.h"

namespace {

namespace gfx2d = kv::gfx2d;
constexpr int32_t kWidth = 1920, kHeight = 1080;

void BM_IntroComposition(benchmark::State& state) {
    gfx2d::Surface desktop(kWidth, kHeight, gfx2d::PixelFormat::Bgra32);
    gfx2d::Fill(desktop, desktop.View().GetBounds(), 0xFF6080A0);
    gfx2d::Surface mask(480, 200, gfx2d::PixelFormat::Bgr24);
    gfx2d::Surface logo(480, 200, gfx2d::PixelFormat::Bgr24);
    gfx2d::Fill(logo, logo.View().GetBounds(), 0xFFFFA020);
    for (auto _ : state) {
        // The copy the window layer hands out stands for the read.
        gfx2d::Surface screen(kWidth, kHeight, gfx2d::PixelFormat::Bgra32, gfx2d::kUninitializedPixels);
        gfx2d::Blit(screen, {0, 0}, desktop, desktop.View().GetBounds());
        kv::skin::DimWithCheckerboard(screen);
        kv::skin::CutInLogo(screen, mask, logo);
        benchmark::DoNotOptimize(screen.View().data);
    }
}
BENCHMARK(BM_IntroComposition)->Unit(benchmark::kMillisecond);

// The X server's root window read back (whatever size its screen has).
void BM_RootRead(benchmark::State& state) {
    kv::window::x11::Connection x;
    gfx2d::Surface probe;
    if (!x.ReadRoot(probe)) {
        state.SkipWithError("no X server to read");
        return;
    }
    state.counters["pixels"] = double(probe.Width()) * probe.Height();
    for (auto _ : state) {
        gfx2d::Surface screen;
        benchmark::DoNotOptimize(x.ReadRoot(screen));
    }
}
BENCHMARK(BM_RootRead)->Unit(benchmark::kMillisecond);

}  // namespace
