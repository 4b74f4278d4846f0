/*
 * Stores a mask as packed 32-bit words, with writes clipped to its size; a refused size leaves all
 * dimensions zero, so every later access falls outside.
 */
#include "platform/gfx2d/Mask1.h"

#include <algorithm>
#include <bit>

namespace kv::gfx2d {

Mask1::Mask1(int32_t width, int32_t height) {
    if (!SizeAllowed(width, height)) return;
    width_ = width;
    height_ = height;
    words_ = (width + 31) / 32;
    bits_.assign(size_t(words_) * size_t(height), 0u);
}

void Mask1::Set(int32_t x, int32_t y, bool on) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& w = bits_[size_t(y) * words_ + (x >> 5)];
    const uint32_t bit = 1u << (x & 31);
    w = on ? (w | bit) : (w & ~bit);
}

void Mask1::SetSpan(int32_t y, int32_t x0, int32_t x1) {
    if (y < 0 || y >= height_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (x1 <= x0) return;
    uint32_t* r = GetRow(y);
    const int32_t w0 = x0 >> 5;
    const int32_t w1 = (x1 - 1) >> 5;
    // For x0 = 5 and x1 = 40, head covers bits 5 to 31 of word 0 and tail bits 0 to 7 of word 1.
    const uint32_t head = ~0u << (x0 & 31);
    const uint32_t tail = ~0u >> (31 - ((x1 - 1) & 31));
    // Within one word the two masks must be intersected, or the span would spread to the word's
    // edges.
    if (w0 == w1) {
        r[w0] |= head & tail;
        return;
    }
    r[w0] |= head;
    std::fill(r + w0 + 1, r + w1, ~0u);
    r[w1] |= tail;
}

int64_t Mask1::Count() const {
    int64_t n = 0;
    // Ignores padding bits, which writers through GetRow could set. A full last word is handled
    // apart because shifting by 32 is undefined.
    const uint32_t lastBits = width_ & 31 ? ~0u >> (32 - (width_ & 31)) : ~0u;
    for (int32_t y = 0; y < height_; ++y) {
        const uint32_t* r = GetRow(y);
        for (int32_t i = 0; i < words_; ++i) n += std::popcount(i + 1 == words_ ? r[i] & lastBits : r[i]);
    }
    return n;
}

}  // namespace kv::gfx2d
