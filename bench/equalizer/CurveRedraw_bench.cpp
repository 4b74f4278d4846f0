// One redraw of the equaliser's picture (double-resolution work picture,
// grid, tube, 2 x 2 reduction) against Cairo stroking an anti-aliased curve
// through the same ten points into a surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "activex/equalizer/CKv_equalizerCtrl.h"

namespace {

constexpr int kWidth = 400, kHeight = 200;
constexpr float kValues[10] = {0.1f, 0.4f, 0.9f, 0.7f, 0.5f, 0.2f, 0.3f, 0.8f, 1.0f, 0.6f};

void BM_CurveRedraw(benchmark::State& state) {
    kv::equalizer::CKv_equalizerCtrl control;
    control.Resize(kWidth, kHeight);
    for (int i = 0; i < 10; ++i) control.SetSliderPosition(static_cast<std::int16_t>(i), kValues[i]);
    int x = 0;
    control.MouseDown(200, 100);
    for (auto _ : state) {
        // A press redraws the whole picture, as every throttled drag step does.
        control.MouseDown(60 + (x++ % 280), 100);
        benchmark::DoNotOptimize(control.Picture());
    }
}
BENCHMARK(BM_CurveRedraw)->Unit(benchmark::kMicrosecond);

void BM_CairoCurve(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.02, 0.0, 0.26);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.96, 0.17, 0.02);
        cairo_set_line_width(cr, 5.0);
        const double step = (kWidth - 20.0) / 9.0;
        auto y = [](float v) { return 10.0 + (1.0 - v) * (kHeight - 20.0); };
        cairo_move_to(cr, 10.0, y(kValues[0]));
        for (int i = 1; i < 10; ++i) {
            const double x0 = 10.0 + step * (i - 1), x1 = 10.0 + step * i;
            cairo_curve_to(cr, x0 + step / 3, y(kValues[i - 1]), x1 - step / 3, y(kValues[i]), x1, y(kValues[i]));
        }
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoCurve)->Unit(benchmark::kMicrosecond);

}  // namespace
