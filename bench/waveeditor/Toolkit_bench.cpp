// The wave editor's picture work: Resample of a full-HD picture to
// 1024 x 576 (area averaging) and back up (linear) against Cairo scaling the
// same picture (bilinear, good filter) in the same run; tiling and blending
// in megapixels per second; presenting a whole 1024 x 256 frame (goal: under
// 1 ms); a 4-megabyte BMP through the kit's reader against the image
// library's own loader.
#include <IL/il.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <memory>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "gfx/picturekit/Picture.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/BmpFile.h"

namespace {

using kv::gfx::BlendMode;
using kv::gfx::DrawContext;
using kv::gfx::Picture;
using kv::gfx::Point;
using kv::gfx::Rect;

// Fills a picture with bytes that vary along both axes. x counts bytes, not pixels, so the picture
// must hold 3 bytes per pixel. The sum wraps at 256: x = 40, y = 2 gives 280 + 26 = 306, stored as
// 50.
void Pattern(Picture& p) {
    for (int32_t y = 0; y < p.GetSize().y; ++y) {
        uint8_t* row = p.Row(y);
        for (int32_t x = 0; x < p.GetSize().x * 3; ++x) row[x] = uint8_t(x * 7 + y * 13);
    }
}

void BM_ResampleShrinkArea(benchmark::State& state) {
    Picture source, out;
    source.Create(Point{1920, 1080}, 3, true);
    Pattern(source);
    for (auto _ : state) source.Resample(Point{1024, 576}, &out);
    // Counts output pixels, 589,824 per pass, as CairoScale does with toW * toH, so the two rates
    // compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 576);
}

void BM_ResampleEnlargeLinear(benchmark::State& state) {
    Picture source, out;
    source.Create(Point{1024, 576}, 3, true);
    Pattern(source);
    for (auto _ : state) source.Resample(Point{1920, 1080}, &out);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1920 * 1080);
}

// Cairo on the same sizes: 32-bit pixels, bilinear "good" filter.
void CairoScale(benchmark::State& state, int fromW, int fromH, int toW, int toH) {
    cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fromW, fromH);
    cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_RGB24, toW, toH);
    unsigned char* d = cairo_image_surface_get_data(from);
    // Stride times height also fills any row padding. The largest case, 1920 * 4 * 1080 bytes
    // times 7, is about 58 million and fits an int.
    for (int i = 0; i < cairo_image_surface_get_stride(from) * fromH; ++i) d[i] = uint8_t(i * 7);
    // Cairo must be told that the pixels were written behind its back, before it next reads the
    // surface.
    cairo_surface_mark_dirty(from);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(to);
        // The scale has to come before the source is set, because Cairo ties the source pattern to
        // the transformation in force at that moment. Shrinking 1920 to 1024 gives a factor of
        // about 0.533.
        cairo_scale(cr, double(toW) / fromW, double(toH) / fromH);
        cairo_set_source_surface(cr, from, 0, 0);
        // The filter belongs to the pattern that the line above made for this context, so it is
        // set again in each pass.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Finishes any pending drawing inside the timed pass.
        cairo_surface_flush(to);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * toW * toH);
    cairo_surface_destroy(from);
    cairo_surface_destroy(to);
}

void BM_CairoShrinkGood(benchmark::State& state) { CairoScale(state, 1920, 1080, 1024, 576); }
void BM_CairoEnlargeGood(benchmark::State& state) { CairoScale(state, 1024, 576, 1920, 1080); }

void BM_TileRect(benchmark::State& state) {
    Picture tile, target;
    // Neither 1024 nor 576 is a multiple of 37 or 23, so whole tiles cannot cover the target
    // exactly and the cost of cut tiles is included.
    tile.Create(Point{37, 23}, 3, false);
    Pattern(tile);
    target.Create(Point{1024, 576}, 3, true);
    DrawContext c{&target, {}, {}};
    // Must run before the loop, which passes c.clip as the rectangle to tile; the context starts
    // with an empty initialiser there.
    c.ClipToTarget();
    for (auto _ : state) tile.TileRect(c, Point{-5, -3}, c.clip);
    // Each pass adds 0.589824 megapixels and kIsRate divides by the time: 1000 passes in 0.5 s
    // show about 1180.
    state.counters["Mpixels/s"] =
        benchmark::Counter(double(state.iterations()) * 1024 * 576 / 1e6, benchmark::Counter::kIsRate);
}

void BM_BlendAlpha(benchmark::State& state) {
    Picture source, target;
    source.Create(Point{1024, 576}, 3, true);
    Pattern(source);
    target.Create(Point{1024, 576}, 3, true);
    // The target is not reset, so each pass blends over the result of the one before.
    for (auto _ : state) source.BlendOn(target, Point{0, 0}, 100, BlendMode::Alpha);
    state.counters["Mpixels/s"] =
        benchmark::Counter(double(state.iterations()) * 1024 * 576 / 1e6, benchmark::Counter::kIsRate);
}

void BM_PresentWholeFrame(benchmark::State& state) {
    // The layer is given the clock's address, so the clock is declared first and outlives it.
    kv::window::ManualClock clock;
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>(kv::window::Size{1280, 800}), &clock);
    kv::toolkit::Toolkit toolkit(layer);
    const kv::window::WindowId host = layer.Create(kv::window::kNoWindow, kv::window::Rect::FromSize(0, 0, 1100, 300));
    layer.Show(host, true);
    kv::toolkit::FrameWindow frame;
    frame.CreateInWindow(toolkit, Rect::OfSize(0, 0, 1024, 256), host, 1, kv::toolkit::kChildWindow, 0);
    // The surface exists only once the frame has been created, and Pattern relies on it having 3
    // bytes per pixel.
    Pattern(*frame.GetSurface());
    for (auto _ : state) frame.Present();
    frame.Destroy();
}

// Both load benchmarks share this file, and it stays in the temporary folder for later runs. Only
// its existence is checked, so a new size or pattern takes effect only under another name or once
// the old file is gone.
std::filesystem::path LargeBmp() {
    // 1182 x 1182 x 3 bytes: about 4 MB of pixels.
    const auto path = std::filesystem::temp_directory_path() / "kv-bench-waveeditor-4mb.bmp";
    if (!std::filesystem::exists(path))
        kv::test::WriteBmp(path, 1182, 1182, [](int32_t x, int32_t y) { return uint32_t(x * 31 + y * 17); });
    return path;
}

void BM_LoadBmpOwnReader(benchmark::State& state) {
    // The file is made here, ahead of the loop, so writing it is not timed.
    const std::string path = LargeBmp().string();
    for (auto _ : state) {
        // A new Picture in each pass keeps one load from reusing what the last one left, and its
        // destruction is timed too, like ilDeleteImages below.
        Picture p;
        benchmark::DoNotOptimize(p.Load(path.c_str(), kv::gfx::kLoadBmp));
    }
}

void BM_LoadBmpImageLibrary(benchmark::State& state) {
    const std::string path = LargeBmp().string();
    // The library must be initialised before its other calls; doing it here keeps that out of the
    // timing.
    ilInit();
    for (auto _ : state) {
        ILuint image = 0;
        ilGenImages(1, &image);
        // ilLoadImage loads into whichever image is bound, so the new name is bound first.
        ilBindImage(image);
        benchmark::DoNotOptimize(ilLoadImage(path.c_str()));
        ilDeleteImages(1, &image);
    }
}

// Benchmarks run in the order they are registered, which puts each Resample result next to its
// Cairo counterpart.
BENCHMARK(BM_ResampleShrinkArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoShrinkGood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleEnlargeLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoEnlargeGood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBmpOwnReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmpImageLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
