/*
 * Paints the logo, converts it to the texture's pixel layout and packs it with the computed
 * pictures into the bytes of one resource file. DrawAnimatorLogo owns the Cairo surface, lets
 * PaintMark draw on it, then flips the rows and undoes the premultiplied alpha.
 * AnimatorResourceFile adds that result first and the list from AnimatorPictures after it, so the
 * order of entries is set here and in that list.
 */
#include "content/animator/AnimatorContent.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "content/animator/Pictures.h"
#include "modules/animator/ErfWriter.h"

namespace kv::content {
namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A ring around three rising bars: a level meter in a lens.
void PaintMark(cairo_t* cr) {
    const double c = kLogoSide / 2.0;
    // CLEAR makes the whole surface transparent; OVER must be set again, or the shapes below would
    // erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 8.0, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 0.20, 0.55, 1.00, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.05, 0.10, 0.30, 0.00);
    cairo_set_source(cr, glow);
    cairo_arc(cr, c, c, c - 2.0, 0.0, 2.0 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    cairo_set_line_width(cr, 7.0);
    cairo_set_source_rgba(cr, 1.0, 0.78, 0.20, 1.0);
    cairo_arc(cr, c, c, c - 8.0, 0.0, 2.0 * std::numbers::pi);
    cairo_stroke(cr);

    const double barWidth = 16.0, gap = 8.0, base = 92.0;
    const double heights[3] = {24.0, 40.0, 56.0};
    // The three bars and two gaps are 64 wide, so x starts at 32 and the last bar ends at 96.
    // Cairo's y grows downwards: base 92 is the foot, and the tallest bar's top is at 36.
    double x = c - (3 * barWidth + 2 * gap) / 2.0;
    for (double h : heights) {
        cairo_rectangle(cr, x, base - h, barWidth, h);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.95);
        cairo_fill(cr);
        x += barWidth + gap;
    }
}

}  // namespace

std::vector<std::uint8_t> DrawAnimatorLogo() {
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kLogoSide, kLogoSide));
    {
        // The context lives in its own scope so that it is gone before the pixels are read.
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
        PaintMark(cr.get());
    }
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Cairo may pad its rows, so they are found by stride and not by width times four.
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<std::uint8_t> out(std::size_t(kLogoSide) * kLogoSide * 4);
    for (int y = 0; y < kLogoSide; ++y) {
        // Cairo's rows are top first; the texture's first row is its bottom.
        const unsigned char* row = data + std::ptrdiff_t(kLogoSide - 1 - y) * stride;
        for (int x = 0; x < kLogoSide; ++x) {
            const std::uint32_t argb = std::uint32_t(row[4 * x]) | std::uint32_t(row[4 * x + 1]) << 8 |
                                       std::uint32_t(row[4 * x + 2]) << 16 | std::uint32_t(row[4 * x + 3]) << 24;
            const unsigned a = argb >> 24;
            // Divides the alpha back out, rounding to nearest: v 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 would divide by zero and gives 0.
            auto straight = [a](unsigned v) {
                return std::uint8_t(a == 0 ? 0 : std::min(255u, (v * 255 + a / 2) / a));
            };
            std::uint8_t* px = &out[(std::size_t(y) * kLogoSide + std::size_t(x)) * 4];
            px[0] = straight(argb & 0xFF);
            px[1] = straight((argb >> 8) & 0xFF);
            px[2] = straight((argb >> 16) & 0xFF);
            px[3] = std::uint8_t(a);
        }
    }
    return out;
}

std::vector<std::uint8_t> AnimatorResourceFile() {
    kv::animator::ErfWriter writer;
    std::vector<std::uint8_t> logo = DrawAnimatorLogo();
    writer.Add("LOGO", kv::animator::ErfPicture{kLogoSide, kLogoSide, 32, 1, logo});
    for (const NamedPicture& p : AnimatorPictures()) {
        writer.Add(p.name, kv::animator::ErfPicture{p.side, p.side, p.bitsPerPixel, 1, p.pixels});
    }
    return writer.Bytes();
}

}  // namespace kv::content
