#include "content/skin/IntroPictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "content/skin/CairoPicture.h"
#include "content/skin/Palette.h"

namespace kv::content {
namespace {

int32_t ScaledSize(int32_t v, int32_t factor) { return std::max(1, (v * factor + 20) / 40); }

// A ring in the accent colour around a row of level bars that rise and fall
// like a loop's waveform, on a graphite plate with a soft edge light.
Picture Logo(int32_t w, int32_t h) {
    return DrawPicture(w, h, [w, h](cairo_t* cr) {
        const double s = h / double(kIntroLogoHeight);
        const double pad = 6 * s;
        RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, 28 * s);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(g, 0, kPanelTop.r, kPanelTop.g, kPanelTop.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kPanelBottom.r, kPanelBottom.g, kPanelBottom.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, std::max(1.0, 3 * s));
        SetSource(cr, kEdgeLight);
        cairo_stroke(cr);

        // The loop: a ring at the left.
        const double cx = pad + 0.22 * (w - 2 * pad), cy = h / 2.0, r = 0.3 * h;
        cairo_set_line_width(cr, std::max(1.0, 14 * s));
        SetSource(cr, kAccent);
        cairo_arc(cr, cx, cy, r, 0.35 * M_PI, 2.15 * M_PI);
        cairo_stroke(cr);
        // Its arrow head, where the ring opens.
        const double a = 0.35 * M_PI, hx = cx + r * std::cos(a), hy = cy + r * std::sin(a);
        Polygon(cr, {{hx - 16 * s, hy - 4 * s}, {hx + 14 * s, hy - 14 * s}, {hx + 4 * s, hy + 16 * s}});
        cairo_fill(cr);

        // The level bars at the right, brighter toward the middle.
        constexpr int kBars = 9;
        const double left = cx + r + 28 * s, right = w - pad - 22 * s;
        const double step = (right - left) / kBars, barW = step * 0.62;
        for (int i = 0; i < kBars; ++i) {
            const double t = std::sin(M_PI * (i + 0.5) / kBars);
            const double bh = (0.25 + 0.6 * t * (0.75 + 0.25 * std::cos(i * 1.7))) * (h - 2 * pad);
            RoundedRect(cr, left + i * step, cy - bh / 2, barW, bh, barW / 2);
            SetSource(cr, Blend(kAccentRollover, kAccent, 1 - t));
            cairo_fill(cr);
        }
    });
}

// Black under every pixel the logo lights, white elsewhere: ANDed onto the
// screen it clears the logo's place, into which the logo is then ORed.
Picture MaskOf(const Picture& logo) {
    Picture m = logo;
    for (std::size_t i = 0; i + 2 < m.bgr.size(); i += 3) {
        const bool lit = logo.bgr[i] != 0 || logo.bgr[i + 1] != 0 || logo.bgr[i + 2] != 0;
        m.bgr[i] = m.bgr[i + 1] = m.bgr[i + 2] = lit ? 0 : 0xFF;
    }
    return m;
}

}  // namespace

std::vector<std::pair<std::string, Picture>> IntroPictures(int32_t factor) {
    Picture logo = Logo(ScaledSize(kIntroLogoWidth, factor), ScaledSize(kIntroLogoHeight, factor));
    Picture mask = MaskOf(logo);
    return {{"kuvo34.bmp", std::move(logo)}, {"kuvo35.bmp", std::move(mask)}};
}

}  // namespace kv::content
