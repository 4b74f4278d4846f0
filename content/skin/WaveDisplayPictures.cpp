/*
 * Draws two pairs of pictures, each a background and a wave fill, from gradients and a few tints.
 * WaveDisplayPictures names the files and picks the colours, while Background and Fill paint
 * through DrawPicture at one shared size.
 */
#include "content/skin/WaveDisplayPictures.h"

#include <cairo.h>

#include "content/skin/CairoPicture.h"
#include "content/skin/Palette.h"

namespace kv::content {
namespace {

constexpr int32_t kWidth = 512, kHeight = 128;
// Sixteen beats across, every fourth one a bar line.
constexpr int32_t kBeats = 16;

constexpr Rgb kCarrierTint{0.30, 0.62, 1.00};
constexpr Rgb kAmber{1.00, 0.80, 0.30};

// A dark vertical gradient toward tint with a faint grid of beats and bars.
Picture Background(Rgb tint) {
    return DrawPicture(kWidth, kHeight, [tint](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeight);
        // Only a tenth of the tint is mixed in at the top, and the bottom stays the plain display
        // colour.
        const Rgb top = Blend(kDisplay, tint, 0.10), bottom = kDisplay;
        cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context holds its own reference to the pattern while it is the source, so ours can
        // go.
        cairo_pattern_destroy(g);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 1);
        for (int32_t i = 1; i < kBeats; ++i) {
            // Beats lie 512 / 16 = 32 pixels apart; the added half puts the one-pixel line on a
            // pixel's centre, so beat 1 fills column 32 only.
            const double x = double(i * kWidth / kBeats) + 0.5;
            SetSource(cr, Blend(kDisplay, tint, i % 4 == 0 ? 0.22 : 0.10));
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, kHeight);
            cairo_stroke(cr);
        }
    });
}

// The wave's fill: strong at the centre line, lighter toward the peaks.
Picture Fill(Rgb centre, Rgb peaks) {
    return DrawPicture(kWidth, kHeight, [centre, peaks](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeight);
        cairo_pattern_add_color_stop_rgb(g, 0, peaks.r, peaks.g, peaks.b);
        cairo_pattern_add_color_stop_rgb(g, 0.5, centre.r, centre.g, centre.b);
        cairo_pattern_add_color_stop_rgb(g, 1, peaks.r, peaks.g, peaks.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
}

}  // namespace

std::vector<std::pair<std::string, Picture>> WaveDisplayPictures() {
    return {
        {"kuvo92.bmp", Background(kAccent)},
        {"kuvo93.bmp", Fill(kAccent, kAmber)},
        {"kuvo94.bmp", Background(kCarrierTint)},
        {"kuvo95.bmp", Fill(Blend(kCarrierTint, kDisplay, 0.25), Blend(kCarrierTint, Rgb{1, 1, 1}, 0.35))},
    };
}

}  // namespace kv::content
