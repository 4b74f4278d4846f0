#pragma once
// The default look's palette: graphite greys and one accent colour, with the
// few shapes every painter of the look draws.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace kv::content {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kPanelTop{0.22, 0.23, 0.25};
constexpr Rgb kPanelBottom{0.15, 0.16, 0.17};
constexpr Rgb kKey{0.29, 0.30, 0.32};
constexpr Rgb kKeyRollover{0.38, 0.39, 0.42};
constexpr Rgb kAccent{1.00, 0.63, 0.13};
constexpr Rgb kAccentRollover{1.00, 0.74, 0.38};
constexpr Rgb kEdgeLight{0.45, 0.46, 0.49};
constexpr Rgb kEdgeDark{0.08, 0.08, 0.09};
constexpr Rgb kDisplay{0.07, 0.08, 0.09};
constexpr Rgb kMeterLow{0.30, 0.78, 0.42};
constexpr Rgb kMeterHigh{0.95, 0.30, 0.22};

inline void SetSource(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The colour t of the way from a to b (0 is a, 1 is b).
inline Rgb Blend(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Row i of a phase strip of h pixels spans [RowTop(i), RowTop(i + 1)), so the
// rows tile the strip without gaps whatever h is. (The control pictures keep
// their own StripRowTop: it rounds halves to even, and their pictures are
// drawn to it.)
inline double RowTop(int32_t i, int32_t phases, double h) { return std::round(i * h / phases); }

// A closed polygon through points, as a new sub-path.
inline void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    const auto* p = points.begin();
    if (p == points.end()) return;
    cairo_move_to(cr, p->first, p->second);
    for (++p; p != points.end(); ++p) cairo_line_to(cr, p->first, p->second);
    cairo_close_path(cr);
}

// A rectangle with corners rounded by r (at most half the shorter side), as
// a new sub-path.
inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace kv::content
