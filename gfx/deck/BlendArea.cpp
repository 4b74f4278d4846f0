#include "gfx/deck/BlendArea.h"

#include <algorithm>
#include <array>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck {
namespace {

// One channel (at shift) moved from a toward b by weight / 256: the
// difference's size times the weight, in the high byte of an 8 x 8-bit
// product, taken off or added (no branch: the sign is a mask).
uint32_t Toward(uint32_t a, uint32_t b, uint32_t f, int shift) {
    const int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
    const int32_t d = cb - ca;
    const int32_t sign = d >> 31;  // 0 or -1
    const int32_t step = int32_t((uint32_t((d ^ sign) - sign) * f) >> 8);
    return uint32_t(ca + ((step ^ sign) - sign));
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

void BlendArea::FillPairs(std::span<const uint32_t, 256> palette, uint32_t f) {
    pairs_.resize(size_t{1} << 16);
    // The channels of the palette apart, as 16-bit numbers.
    std::array<int16_t, 256> red, green, blue;
    for (size_t i = 0; i < 256; ++i) {
        red[i] = int16_t((palette[i] >> 16) & 0xFF);
        green[i] = int16_t((palette[i] >> 8) & 0xFF);
        blue[i] = int16_t(palette[i] & 0xFF);
    }
    const auto weight = uint16_t(f);
    // a toward b by the weight: the product of the difference's size and the
    // weight fits 16 bits (255 x 255).
    const auto toward = [weight](int16_t a, int16_t b) {
        const auto d = int16_t(b - a);
        const auto sign = int16_t(d >> 15);
        const auto size = uint16_t((d ^ sign) - sign);
        const auto step = int16_t(uint16_t(size * weight) >> 8);
        return int16_t(a + ((step ^ sign) - sign));
    };
    for (size_t i = 0; i < 256; ++i) {
        uint16_t* row = pairs_.data() + (i << 8);
        const int16_t r1 = red[i], g1 = green[i], b1 = blue[i];
        for (size_t j = 0; j < 256; ++j) {
            const int16_t r = toward(r1, red[j]), g = toward(g1, green[j]), b = toward(b1, blue[j]);
            row[j] = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        }
    }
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
    // Every pixel of a large area is a lookup in a table of all 65536 pairs
    // of indexes, made for this call's palette and weight in one pass the
    // compiler can vectorise; a small area works its pixels out one by one.
    const bool table = int64_t{rows} * cols >= kPairTableFrom;
    if (table) FillPairs(palette, f);
    for (int32_t r = 0; r < rows; ++r) {
        // Row r from the bottom of each rectangle; memory row H - bottom first.
        const uint8_t* a = picture.pixels + (int64_t{picture.height} - (y1 + rows) + r) * stride + x1;
        const uint8_t* b = picture.pixels + (int64_t{picture.height} - (y2 + rows) + r) * stride + x2;
        uint16_t* out = pixels_.data() + (static_cast<std::size_t>(height_ - rows + r) * width_);
        if (table) {
            const uint16_t* pairs = pairs_.data();
            for (int32_t c = 0; c < cols; ++c) out[c] = pairs[size_t{a[c]} << 8 | b[c]];
        } else {
            for (int32_t c = 0; c < cols; ++c) out[c] = CrossFadePixel(palette[a[c]], palette[b[c]], f);
        }
    }
}

}  // namespace kv::gfx::deck
