/*
 * Paints the slider and knob pictures straight onto a cairo context, in the pixel size the caller
 * gives. Every painter floods the surface with the panel colour first, so that colour shows around
 * rounded shapes, and a slider part in the invisible state ends there. The slider painters take
 * their colours from two questions about the state, whether it is lit and whether the pointer is
 * over it. The knob painter instead walks down a strip, takes each row's bounds from the shared
 * row rounding, and draws the same knob there at that row's angle.
 */
#include "content/skin/ControlPictures.h"

#include <cairo.h>

#include <cmath>

#include "content/skin/Palette.h"

namespace kv::content {
namespace {

// The slider head's own greys; the rest is the look's palette.
constexpr Rgb kHead = kEdgeLight;
constexpr Rgb kHeadRollover{0.60, 0.61, 0.64};
constexpr Rgb kAccentDim{0.55, 0.36, 0.10};

// Lit and Over are independent: ActiveRollover answers yes to both, Passive and Invisible to
// neither.
bool Lit(State s) { return s == State::Active || s == State::ActiveRollover; }
bool Over(State s) { return s == State::PassiveRollover || s == State::ActiveRollover; }

// Angles of the knob's own measure (0 down, 90 left, 180 up, 270 right) as
// cairo's (0 along +x, turning toward +y).
double CairoAngle(double degrees) { return (degrees + 90) * M_PI / 180; }

// turnDegrees uses the sweep's measure without CairoAngle's 90 degree shift, because the pointer
// is drawn along +y, which is already 0 (down); a positive turn carries it to the left.
void DrawKnob(cairo_t* cr, double cx, double cy, double rad, double turnDegrees, Sweep sweep) {
    // The scale: the sweep as a dim arc just outside the body.
    const double a0 = CairoAngle(sweep.start), a1 = CairoAngle(double(sweep.start) + sweep.range);
    // From a radius of 10 up, the line is rad / 10 wide and centred on 0.95 rad, so its outer edge
    // lands exactly on rad.
    cairo_set_line_width(cr, std::max(1.0, rad / 10));
    SetSource(cr, kAccentDim);
    // A leftover current point would be joined to the arc's start by a straight line.
    cairo_new_path(cr);
    // The direction matters: for start 315 and range -270, cairo_arc would raise the end angle by
    // a full turn and draw the 90 degree gap at the bottom instead of the sweep.
    if (sweep.range >= 0)
        cairo_arc(cr, cx, cy, rad * 0.95, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, rad * 0.95, a0, a1);
    cairo_stroke(cr);
    // The body, lit from above whatever its turn.
    const double body = rad * 0.8;
    // The gradient is laid out before the rotation below, which keeps the light at the top.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - body, 0, cy + body);
    cairo_pattern_add_color_stop_rgb(g, 0, kKeyRollover.r, kKeyRollover.g, kKeyRollover.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kKey.r * 0.8, kKey.g * 0.8, kKey.b * 0.8);
    cairo_arc(cr, cx, cy, body, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // What turns: grip notches round the rim and the pointer, drawn pointing
    // down and turned about the centre.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turnDegrees * M_PI / 180);
    SetSource(cr, kEdgeDark);
    cairo_set_line_width(cr, std::max(1.0, body / 12));
    // Starts at 1 because the pointer takes the place of notch 0; the save and restore keep the 45
    // degree steps from adding up.
    for (int i = 1; i < 8; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_move_to(cr, 0, body * 0.78);
        cairo_line_to(cr, 0, body * 0.95);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    SetSource(cr, kAccent);
    cairo_set_line_width(cr, std::max(1.5, body / 5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, body * 0.25);
    cairo_line_to(cr, 0, body * 0.85);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

// Rounds to whole pixels, and a row ends where the next begins, so rows leave no gap: 3 phases in
// 100 pixels start at 0, 33 and 67. phases must not be 0.
double StripRowTop(int32_t k, int32_t phases, double h) { return std::nearbyint(k * h / phases); }

void PaintRail(cairo_t* cr, State state, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    if (state == State::Invisible) return;
    const bool horizontal = w >= h;
    const double t = std::max(3.0, std::round(std::min(w, h) / 3));
    const double x = horizontal ? 0 : std::floor((w - t) / 2), y = horizontal ? std::floor((h - t) / 2) : 0;
    const double gw = horizontal ? w : t, gh = horizontal ? t : h;
    // The half-pixel inset lets the 1 pixel outline fill whole pixels instead of blurring over
    // two.
    RoundedRect(cr, x + 0.5, y + 0.5, gw - 1, gh - 1, t / 2);
    SetSource(cr, kDisplay);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetSource(cr, Over(state) ? kKeyRollover : kEdgeDark);
    cairo_stroke(cr);
    if (Lit(state)) {
        // A lit line along the groove while the head is held.
        const double c = std::max(1.0, std::floor(t / 3));
        SetSource(cr, Over(state) ? kAccentRollover : kAccent);
        if (horizontal)
            cairo_rectangle(cr, t / 2, y + std::floor((t - c) / 2), w - t, c);
        else
            cairo_rectangle(cr, x + std::floor((t - c) / 2), t / 2, c, h - t);
        cairo_fill(cr);
    }
}

void PaintGrip(cairo_t* cr, State state, double w, double h) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    if (state == State::Invisible) return;
    const Rgb face = Lit(state) ? (Over(state) ? kAccentRollover : kAccent) : (Over(state) ? kHeadRollover : kHead);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, face.r * 1.15), std::min(1.0, face.g * 1.15),
                                     std::min(1.0, face.b * 1.15));
    cairo_pattern_add_color_stop_rgb(g, 1, face.r * 0.8, face.g * 0.8, face.b * 0.8);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kEdgeDark);
    cairo_stroke(cr);
    // The grip line across the track.
    if (w >= h)
        cairo_rectangle(cr, 3, std::floor(h / 2), w - 6, 1);
    else
        cairo_rectangle(cr, std::floor(w / 2), 3, 1, h - 6);
    cairo_fill(cr);
}

void PaintDial(cairo_t* cr, double w, double h, int32_t phases, Sweep sweep) {
    SetSource(cr, kPanelBottom);
    cairo_paint(cr);
    for (int32_t k = 0; k < phases; ++k) {
        const double y0 = StripRowTop(k, phases, h), y1 = StripRowTop(k + 1, phases, h);
        // Runs from 0 to 1 inclusive, so the last row shows the sweep's end: 31 phases from 45
        // through 270 give 45 at row 0, 180 at row 15 and 315 at row 30. A single phase stays at
        // the start.
        const double t = phases > 1 ? double(k) / (phases - 1) : 0.0;
        // Clips only ever shrink, so without the restore after each row the next row's clip would
        // be empty.
        cairo_save(cr);
        cairo_rectangle(cr, 0, y0, w, y1 - y0);
        cairo_clip(cr);
        // Leaves a pixel of margin around the knob; in tiny rows the minimum of 2 wins and the
        // clip cuts what sticks out.
        const double rad = std::max(2.0, std::min(w, y1 - y0) / 2 - 1);
        DrawKnob(cr, w / 2, (y0 + y1) / 2, rad, sweep.start + sweep.range * t, sweep);
        cairo_restore(cr);
    }
}

}  // namespace kv::content
