#pragma once
// A 1-bit mask: one bit per pixel, rows of 32-bit words, bit x % 32 of word
// x / 32 (least significant bit first). Shapes of windows and buttons, and
// the set pixels of mask bitmaps, travel as masks.

#include <cstdint>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx2d {

class Mask1 {
public:
    Mask1() = default;
    // All bits clear; a size that SizeAllowed refuses gives an empty mask.
    Mask1(int32_t width, int32_t height);

    // Bit set where pred(pixel colour) holds, for every pixel of the surface.
    template <class Pred>
    static Mask1 FromSurface(const SurfaceView& s, Pred pred) {
        if (!s.Valid()) return {};
        Mask1 m(s.width, s.height);
        for (int32_t y = 0; y < s.height; ++y) {
            const uint8_t* p = s.GetRow(y);
            const int32_t bpp = s.Bpp();
            uint32_t* words = m.GetRow(y);
            for (int32_t x = 0; x < s.width; ++x, p += bpp) {
                Color c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                if (bpp == 4) c |= uint32_t(p[3]) << 24;
                if (pred(c)) words[x >> 5] |= 1u << (x & 31);
            }
        }
        return m;
    }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t WordsPerRow() const { return words_; }
    bool empty() const { return bits_.empty(); }

    bool Test(int32_t x, int32_t y) const {  // false outside the mask
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        return (bits_[size_t(y) * words_ + (x >> 5)] >> (x & 31)) & 1u;
    }
    void Set(int32_t x, int32_t y, bool on = true);  // ignored outside the mask
    // Sets the bits x0 <= x < x1 of row y (clipped).
    void SetSpan(int32_t y, int32_t x0, int32_t x1);
    uint32_t* GetRow(int32_t y) { return bits_.data() + size_t(y) * words_; }
    const uint32_t* GetRow(int32_t y) const { return bits_.data() + size_t(y) * words_; }
    int64_t Count() const;
    friend bool operator==(const Mask1&, const Mask1&) = default;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t words_ = 0;
    std::vector<uint32_t> bits_;
};

}  // namespace kv::gfx2d
