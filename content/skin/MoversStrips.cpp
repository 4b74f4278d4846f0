#include "content/skin/MoversStrips.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "content/skin/Palette.h"

namespace kv::content {
namespace {

constexpr Rgb kLampOff{0.22, 0.20, 0.17};

// How far frame i is on its way from off (0) to on (1).
double Progress(int32_t i, int32_t phases) { return phases > 1 ? double(i) / (phases - 1) : 1.0; }

}  // namespace

void PaintMover(cairo_t* cr, State state, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    if (state == State::Invisible) return;
    const bool over = state == State::PassiveRollover || state == State::ActiveRollover;
    const bool active = state == State::Active || state == State::ActiveRollover;
    const Rgb face = active ? (over ? kAccentRollover : kAccent) : (over ? kKeyRollover : kKey);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, face.r, face.g, face.b);
    const Rgb low = Blend(face, kEdgeDark, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A light top edge and a dark bottom edge.
    SetSource(cr, active ? kAccentRollover : kEdgeLight);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
    SetSource(cr, kEdgeDark);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
    // The grip: three short ridges at the right end.
    const double ridge = std::max(2.0, std::round(h * 0.45));
    for (int k = 0; k < 3; ++k) {
        const double x = w - 10 - k * 4;
        if (x < 2) break;
        SetSource(cr, kEdgeDark);
        cairo_rectangle(cr, x, std::round((h - ridge) / 2), 1, ridge);
        cairo_fill(cr);
        SetSource(cr, active ? kAccentRollover : kEdgeLight);
        cairo_rectangle(cr, x + 1, std::round((h - ridge) / 2), 1, ridge);
        cairo_fill(cr);
    }
}

void PaintLedStrip(cairo_t* cr, double w, double h, int32_t phases) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = RowTop(i, phases, h), y1 = RowTop(i + 1, phases, h);
        const double cx = w / 2, cy = (y0 + y1) / 2;
        const double rad = std::max(1.0, std::min(w, y1 - y0) / 2 - 2);
        const Rgb lamp = Blend(kLampOff, kAccent, Progress(i, phases));
        // A dark rim, the lamp, and a highlight that brightens as it lights.
        cairo_arc(cr, cx, cy, rad + 1, 0, 2 * M_PI);
        SetSource(cr, kEdgeDark);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        SetSource(cr, lamp);
        cairo_fill(cr);
        cairo_arc(cr, cx - rad * 0.3, cy - rad * 0.3, std::max(0.5, rad * 0.3), 0, 2 * M_PI);
        SetSource(cr, Blend(lamp, {1, 1, 1}, 0.2 + 0.4 * Progress(i, phases)));
        cairo_fill(cr);
    }
}

void PaintSwitchStrip(cairo_t* cr, double w, double h, int32_t phases) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    for (int32_t i = 0; i < phases; ++i) {
        const double y0 = RowTop(i, phases, h), y1 = RowTop(i + 1, phases, h);
        const double fh = y1 - y0;
        const double t = Progress(i, phases);
        // The track: a rounded slot that takes the accent colour as it turns on.
        const double inset = std::max(1.0, std::round(fh * 0.15));
        const double th = fh - 2 * inset, tw = w - 2 * inset, r = th / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, inset + tw - r, y0 + inset + r, r, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, inset + r, y0 + inset + r, r, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        SetSource(cr, Blend(kEdgeDark, kAccent, t));
        cairo_fill(cr);
        // The lever: a round knob sliding from the left end to the right end.
        const double kr = std::max(1.0, r - 1);
        const double kx = inset + r + (tw - 2 * r) * t;
        cairo_arc(cr, kx, y0 + inset + r, kr, 0, 2 * M_PI);
        SetSource(cr, Blend(kKeyRollover, {0.9, 0.89, 0.86}, t));
        cairo_fill(cr);
    }
}

}  // namespace kv::content
