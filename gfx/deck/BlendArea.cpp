#include "gfx/deck/BlendArea.h"

#include <algorithm>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck {
namespace {

// One channel (at shift) moved from a toward b by weight / 256, in the
// high byte of an 8 x 8-bit product.
uint32_t Toward(uint32_t a, uint32_t b, uint32_t f, int shift) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    if (cb > ca) return ca + (((cb - ca) * f) >> 8);
    if (cb < ca) return ca - (((ca - cb) * f) >> 8);
    return ca;
}

bool Inside(int32_t x, int32_t y, int32_t w, int32_t h, const IndexedPicture& p) {
    return x >= 0 && y >= 0 && int64_t{x} + w <= p.width && int64_t{y} + h <= p.height;
}

}  // namespace

uint8_t BlendWeight(int32_t percent) {
    // Truncated toward zero, then its low byte: the wrap of the original
    // 8-bit weight for percentages outside 0..100.
    const auto whole = static_cast<int64_t>(static_cast<double>(percent) * 2.55);
    return static_cast<uint8_t>(static_cast<uint64_t>(whole) & 0xFF);
}

uint16_t CrossFadePixel(uint32_t c1, uint32_t c2, uint32_t weight) {
    return To15(Toward(c1, c2, weight, 16) << 16 | Toward(c1, c2, weight, 8) << 8 | Toward(c1, c2, weight, 0));
}

bool BlendArea::SwapInit(int32_t width, int32_t height) {
    if (created_) return false;
    created_ = true;
    if (gfx2d::SizeAllowed(width, height)) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    return true;
}

void BlendArea::Phase(const IndexedPicture& picture, std::span<const uint32_t, 256> palette, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent) {
    if (!created_ || picture.pixels == nullptr || palette.data() == nullptr || w < 1 || h < 1) return;
    if (!gfx2d::SizeAllowed(picture.width, picture.height)) return;
    // Both areas within the picture; what does not fit the blend area is
    // left out (the rows kept are the top ones of each rectangle).
    if (!Inside(x1, y1, w, h, picture) || !Inside(x2, y2, w, h, picture)) return;
    const int32_t cols = std::min(w, width_), rows = std::min(h, height_);
    if (cols < 1 || rows < 1) return;
    const uint32_t f = BlendWeight(percent);
    const int64_t stride = RowLength(picture.width);
    for (int32_t r = 0; r < rows; ++r) {
        // Row r from the bottom of each rectangle; memory row H - bottom first.
        const uint8_t* a = picture.pixels + (int64_t{picture.height} - (y1 + rows) + r) * stride + x1;
        const uint8_t* b = picture.pixels + (int64_t{picture.height} - (y2 + rows) + r) * stride + x2;
        uint16_t* out = pixels_.data() + (static_cast<std::size_t>(height_ - rows + r) * width_);
        for (int32_t c = 0; c < cols; ++c) {
            const uint32_t c2 = palette[b[c]];
            if (a[c] == b[c]) {
                out[c] = To15(c2);
                continue;
            }
            out[c] = CrossFadePixel(palette[a[c]], c2, f);
        }
    }
}

}  // namespace kv::gfx::deck
