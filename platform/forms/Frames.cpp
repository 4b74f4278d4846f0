/*
 * Draws one-pixel frames just inside a rectangle whose right and bottom edges are exclusive, which
 * is why the last column is right - 1 and the last row bottom - 1.
 */
#include "platform/forms/Frames.h"

#include "platform/gfx2d/Blit.h"

namespace kv::forms {

void Outline(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, gfx2d::Color c) {
    gfx2d::Fill(s, gfx2d::Rect{r.left, r.top, r.right, r.top + 1}, c);
    gfx2d::Fill(s, gfx2d::Rect{r.left, r.bottom - 1, r.right, r.bottom}, c);
    gfx2d::Fill(s, gfx2d::Rect{r.left, r.top, r.left + 1, r.bottom}, c);
    gfx2d::Fill(s, gfx2d::Rect{r.right - 1, r.top, r.right, r.bottom}, c);
}

void FocusMark(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, gfx2d::Color c) {
    const gfx2d::Rect in = r.Intersect(s.GetBounds());
    if (in.empty()) return;
    auto dot = [&](int32_t x, int32_t y) {
        // Parity is taken from surface coordinates, so all four sides follow one checkerboard and
        // a corner visited twice gets the same answer.
        if ((x + y) % 2 == 0 && in.Contains(x, y)) s.SetPixel(x, y, c);
    };
    for (int32_t x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int32_t y = r.top; y < r.bottom; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

}  // namespace kv::forms
