#include "content/skin/MoversStrips.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kv::content {
namespace {

struct Rgb {
    double r, g, b;
};

// The default look's palette (see Paint.cpp).
constexpr Rgb kPanel{0.15, 0.16, 0.17};
constexpr Rgb kBar{0.29, 0.30, 0.32};
constexpr Rgb kBarLit{0.38, 0.39, 0.42};
constexpr Rgb kLit{1.00, 0.63, 0.13};
constexpr Rgb kLitLight{1.00, 0.74, 0.38};
constexpr Rgb kDark{0.08, 0.08, 0.09};
constexpr Rgb kLight{0.45, 0.46, 0.49};
constexpr Rgb kLampOff{0.22, 0.20, 0.17};

Rgb Blend(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
void Use(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

double FrameTop(int32_t i, int32_t phases, double h) { return std::round(i * h / phases); }
// How far frame i is on its way from off (0) to on (1).
double Progress(int32_t i, int32_t phases) { return phases > 1 ? double(i) / (phases - 1) : 1.0; }

}  // namespace

void PaintMover(cairo_t* cr, State state, double w, double h) {
    Use(cr, kPanel);
    cairo_paint(cr);
    if (state == State::Invisible) return;
    const bool over = state == State::PassiveRollover || state == State::ActiveRollover;
    const bool active = state == State::Active || state == State::ActiveRollover;
    const Rgb face = active ? (over ? kLitLight : kLit) : (over ? kBarLit : kBar);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, face.r, face.g, face.b);
    const Rgb low = Blend(face, kDark, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A light top edge and a dark bottom edge.
    Use(cr, active ? kLitLight : kLight);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
    Use(cr, kDark);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
    // The grip: three short ridges at the right end.
    const double ridge = std::max(2.0, std::round(h * 0.45));
    for (int k = 0; k < 3; ++k) {
        const double x = w - 10 - k * 4;
        if (x < 2) break;
        Use(cr, kDark);
        cairo_rectangle(cr, x, std::round((h - ridge) / 2), 1, ridge);
        cairo_fill(cr);
        Use(cr, active ? kLitLight : kLight);
        cairo_rectangle(cr, x + 1, std::round((h - ridge) / 2), 1, ridge);
        cairo_fill(cr);
    }
}

void PaintLedStrip(cairo_t* cr, double w, double h, int32_t phases) {
    Use(cr, kPanel);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = FrameTop(i, phases, h), y1 = FrameTop(i + 1, phases, h);
        const double cx = w / 2, cy = (y0 + y1) / 2;
        const double rad = std::max(1.0, std::min(w, y1 - y0) / 2 - 2);
        const Rgb lamp = Blend(kLampOff, kLit, Progress(i, phases));
        // A dark rim, the lamp, and a highlight that brightens as it lights.
        cairo_arc(cr, cx, cy, rad + 1, 0, 2 * M_PI);
        Use(cr, kDark);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        Use(cr, lamp);
        cairo_fill(cr);
        cairo_arc(cr, cx - rad * 0.3, cy - rad * 0.3, std::max(0.5, rad * 0.3), 0, 2 * M_PI);
        Use(cr, Blend(lamp, {1, 1, 1}, 0.2 + 0.4 * Progress(i, phases)));
        cairo_fill(cr);
    }
}

void PaintSwitchStrip(cairo_t* cr, double w, double h, int32_t phases) {
    Use(cr, kPanel);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = FrameTop(i, phases, h), y1 = FrameTop(i + 1, phases, h);
        const double fh = y1 - y0;
        const double t = Progress(i, phases);
        // The track: a rounded slot that takes the accent colour as it turns on.
        const double inset = std::max(1.0, std::round(fh * 0.15));
        const double th = fh - 2 * inset, tw = w - 2 * inset, r = th / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, inset + tw - r, y0 + inset + r, r, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, inset + r, y0 + inset + r, r, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        Use(cr, Blend(kDark, kLit, t));
        cairo_fill(cr);
        // The lever: a round knob sliding from the left end to the right end.
        const double kr = std::max(1.0, r - 1);
        const double kx = inset + r + (tw - 2 * r) * t;
        cairo_arc(cr, kx, y0 + inset + r, kr, 0, 2 * M_PI);
        Use(cr, Blend(kBarLit, {0.9, 0.89, 0.86}, t));
        cairo_fill(cr);
    }
}

}  // namespace kv::content
