#include "content/skin/ComboBox.h"

#include <cairo.h>

#include <algorithm>

#include "content/skin/Palette.h"

namespace kv::content {
namespace {

// The combo box's own arrow colours; the rest is the look's palette.
constexpr Rgb kPanel = kPanelBottom;
constexpr Rgb kField = kDisplay;
constexpr Rgb kArrowLight{0.90, 0.89, 0.86};
constexpr Rgb kArrowDark{0.13, 0.13, 0.13};

}  // namespace

void PaintComboBox(cairo_t* cr, State state, double w, double h) {
    SetSource(cr, kPanel);
    cairo_paint(cr);
    if (state == State::Invisible) return;
    const double button = std::min(w, h);
    const double field = w - button;
    // The text field: the display colour, a dark edge; its rollover tone
    // lightens the edge only, so the caption stays readable.
    const bool over = state == State::PassiveRollover || state == State::ActiveRollover;
    SetSource(cr, kField);
    cairo_rectangle(cr, 0, 0, field, h);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    SetSource(cr, over ? kKeyRollover : kEdgeDark);
    cairo_rectangle(cr, 0.5, 0.5, field - 1, h - 1);
    cairo_stroke(cr);
    // The start button: a key, lit while the list is open.
    const bool open = state == State::Active || state == State::ActiveRollover;
    const Rgb key = open ? (over ? kAccentRollover : kAccent) : (over ? kKeyRollover : kKey);
    SetSource(cr, key);
    cairo_rectangle(cr, field + 0.5, 0.5, button - 1, h - 1);
    cairo_fill_preserve(cr);
    SetSource(cr, kEdgeDark);
    cairo_stroke(cr);
    // The down arrow.
    const double cx = field + button / 2, cy = h / 2, a = std::max(2.0, button / 5);
    SetSource(cr, open ? kArrowDark : kArrowLight);
    Polygon(cr, {{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2 + 1}});
    cairo_fill(cr);
}

}  // namespace kv::content
