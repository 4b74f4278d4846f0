// The graphics deck: the blend area's cross-fade of two 640 x 480 areas of
// an 8-bit picture beside Cairo painting one 640 x 480 surface over another
// with alpha, in the same run (goal: within 2x); and the intro's timeline at
// 1024 x 768, every position from 0 to 28000 (goal: under 2 ms a call).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gfx/deck/BlendArea.h"
#include "gfx/deck/Deck.h"
#include "gfx/deck/tests/DeckPictures.h"
#include "platform/gfx2d/Surface.h"

namespace {

using namespace kv::gfx::deck;
using Clock = std::chrono::steady_clock;

constexpr int32_t kW = 640, kH = 480;

// Holds one 8-bit picture, 1280 x 480, whose left and right halves are the two areas to fade
// between, together with the deck that blends them.
struct PhaseRig {
    std::vector<uint8_t> picture = std::vector<uint8_t>(size_t(2 * kW) * kH);
    Palette palette = test::SpreadPalette();
    Deck deck{[] { return uint32_t(0); }, 1};
    int32_t percent = 0;
    PhaseRig() {
        // Two different smooth pictures side by side, as a skin's are: a few
        // thousand pairs of indexes meet.
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < 2 * kW; ++x) {
                const int32_t u = x % kW;
                // The cast keeps the low eight bits, so large sums wrap. At x = 700, y = 300, u is
                // 60 and the value is 30 + 100 + 4 = 134; the matching left pixel, x = 60, gets 20
                // + 150 = 170.
                picture[size_t(y) * 2 * kW + size_t(x)] =
                    uint8_t(x < kW ? u / 3 + y / 2 : u / 2 + y / 3 + u * y / 4000);
            }
        // Done once in the constructor, so this setup is not part of the time of a Phase call.
        deck.AnimationSwapInit(kW, kH);
    }
    void Phase() {
        deck.AnimationPhase(picture.data(), 2 * kW, kH, palette.data(), 0, 0, kW, 0, kW, kH, percent);
        // 7 and 101 share no factor, so 101 calls visit each percentage from 0 to 100 once: 0, 7,
        // ... 98, then 4, 11 and on. The mean therefore does not hang on one blend strength.
        percent = (percent + 7) % 101;
    }
};

struct CairoRig {
    cairo_surface_t* under = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_surface_t* over = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(under);
    double alpha = 0;
    CairoRig() {
        // This context is needed only to fill the over surface, which keeps its pixels after the
        // context is destroyed.
        cairo_t* o = cairo_create(over);
        cairo_set_source_rgb(o, 0.8, 0.3, 0.1);
        cairo_paint(o);
        cairo_destroy(o);
    }
    ~CairoRig() {
        cairo_destroy(cr);
        cairo_surface_destroy(over);
        cairo_surface_destroy(under);
    }
    void Paint() {
        cairo_set_source_surface(cr, over, 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        // Completes any pending drawing, so that it falls inside the timed call.
        cairo_surface_flush(under);
        // Runs 0, 0.07, ... 0.98, then 1.05, which Cairo paints as opaque, and back to 0. The
        // under surface is not cleared between calls.
        alpha = alpha >= 1.0 ? 0.0 : alpha + 0.07;
    }
};

void BM_AnimationPhase640x480(benchmark::State& state) {
    PhaseRig rig;
    for (auto _ : state) {
        rig.Phase();
        benchmark::DoNotOptimize(rig.deck.Blend().Pixels().data());
    }
}
BENCHMARK(BM_AnimationPhase640x480)->Unit(benchmark::kMillisecond);

void BM_CairoAlphaOver640x480(benchmark::State& state) {
    CairoRig rig;
    for (auto _ : state) rig.Paint();
}
BENCHMARK(BM_CairoAlphaOver640x480)->Unit(benchmark::kMillisecond);

// Both in turn in each iteration, so the ratio is of one machine state.
void BM_AnimationPhaseAgainstCairo(benchmark::State& state) {
    PhaseRig deck;
    CairoRig cairo;
    double deckSeconds = 0, cairoSeconds = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        deck.Phase();
        // One clock reading ends the deck's span and starts Cairo's, so no time is lost between
        // them. The benchmark's own figure covers both; the counters hold the split.
        const auto b = Clock::now();
        cairo.Paint();
        const auto c = Clock::now();
        deckSeconds += std::chrono::duration<double>(b - a).count();
        cairoSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["deck_ms"] = deckSeconds / n * 1e3;
    state.counters["cairo_ms"] = cairoSeconds / n * 1e3;
    state.counters["ratio"] = cairoSeconds > 0 ? deckSeconds / cairoSeconds : 0;
}
BENCHMARK(BM_AnimationPhaseAgainstCairo)->Unit(benchmark::kMillisecond);

// The small test layout ten times over: a 1024 x 768 window.
struct IntroBenchRig {
    static constexpr int32_t kScale = 10;
    uint32_t now = 1000;
    kv::gfx2d::Surface window{1024, 768, kv::gfx2d::PixelFormat::Bgra32};
    // Describes the memory of window rather than a copy, so window must be declared first and
    // outlive this handle.
    RegisteredSurface windowHandle{DeckSurface{window.View().data, 1024, 768, window.Pitch(), KvPixelsBgra32, 32}};
    // The lambda reads now through this, so the rig must stay where it was built; raising now is
    // how the benchmark moves the deck's time.
    Deck deck{[this] { return now; }, 1};
    Palette palette = test::SpreadPalette();
    // Dividing by kScale turns each pixel of the small test picture into a 10 x 10 block: x from 0
    // to 9 all read column 0.
    test::IndexedRig screen{1024, 768, [](int32_t x, int32_t y) { return test::ScreenIndex(x / kScale, y / kScale); }};
    test::IndexedRig leds{640, 240, [](int32_t x, int32_t y) { return test::LedsIndex(x / kScale, y / kScale); }};
    test::IndexedRig text{560, 180, [](int32_t x, int32_t y) { return test::LampIndex(x / kScale, y / kScale); }};
    IntroBenchRig() {
        deck.SetActiveWindow(windowHandle.Id());
        IntroContainer& in = deck.Intro();
        for (const test::LayoutKey& k : test::IntroLayout()) {
            int32_t v[10];
            // The layout grows by the same factor as the pictures, so its values still match them;
            // a 12 becomes 120.
            for (int i = 0; i < 10; ++i) v[i] = k.v[i] * kScale;
            in.SetKey(k.key, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
        }
        in.InitScreen(screen.Id(), 1024, 768, palette.data());
        in.InitLeds(leds.Id(), 640, 240);
        in.InitText(text.Id(), 560, 180);
        // Called last, once the window, layout keys and all three pictures are in place.
        in.DoScrCapture();
    }
};

void BM_IntroRefresh1024x768(benchmark::State& state) {
    double worst = 0, total = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new rig for each iteration starts every timeline from a freshly set up deck, and the
        // pause keeps building it out of the time.
        IntroBenchRig rig;
        state.ResumeTiming();
        for (int32_t t = 0; t <= 28000; ++t) {
            // The deck's time moves on by 1 with each position, so the first Refresh sees 1001 and
            // the last 29001.
            rig.now += 1;
            const auto a = Clock::now();
            benchmark::DoNotOptimize(rig.deck.Intro().Refresh(t));
            const double s = std::chrono::duration<double>(Clock::now() - a).count();
            worst = std::max(worst, s);
            total += s;
            ++calls;
        }
    }
    // With three iterations the mean is over 3 * 28001 = 84003 calls. The benchmark's own time is
    // for a whole timeline, so the goal per call is read from these counters.
    state.counters["mean_call_ms"] = total / double(calls) * 1e3;
    state.counters["worst_call_ms"] = worst * 1e3;
}
BENCHMARK(BM_IntroRefresh1024x768)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
