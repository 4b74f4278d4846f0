#pragma once
// The default look's palette: graphite greys and one accent colour, with the
// few shapes every painter of the look draws.
#include <cairo.h>

#include <algorithm>
#include <cmath>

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
