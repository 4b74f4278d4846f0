#pragma once
// The row walks under every placed and tiled drawing of the pictures, and
// the per-byte arithmetic of the blend modes. Clipping happens once per
// call; the callbacks get whole spans of pixels that lie in both pictures.

#include <algorithm>
#include <cstdint>

#include "gfx/picturekit/Picture.h"

namespace kv::gfx::detail {

// fn(target pixels, source pixels, source x, source y, count) for every row
// of area (target coordinates, already clipped) of the source drawn with its
// top-left pixel at target position at.
template <class RowFn>
void WalkPlaced(const Picture& source, const Picture& target, Point at, const Rect& area, RowFn&& fn) {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const int32_t sy = y - at.y;
        fn(target.Row(y) + int64_t(area.left) * 3, source.Row(sy) + int64_t(area.left - at.x) * 3, area.left - at.x, sy,
           area.Width());
    }
}

// The non-negative remainder of a by b (b > 0).
inline int32_t WrapInto(int64_t a, int32_t b) {
    const int64_t r = a % b;
    return int32_t(r < 0 ? r + b : r);
}

// As WalkPlaced for a source repeated in both directions from anchor
// (target coordinates): each row is cut into spans that end where the
// source wraps, so no pixel costs a division.
template <class RowFn>
void WalkTiled(const Picture& source, const Picture& target, Point anchor, const Rect& area, RowFn&& fn) {
    const int32_t w = source.GetSize().x, h = source.GetSize().y;
    const int32_t firstX = WrapInto(int64_t(area.left) - anchor.x, w);
    int32_t sy = WrapInto(int64_t(area.top) - anchor.y, h);
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        uint8_t* d = target.Row(y) + int64_t(area.left) * 3;
        const uint8_t* s = source.Row(sy);
        int32_t sx = firstX, left = area.Width();
        while (left > 0) {
            const int32_t n = std::min(left, w - sx);
            fn(d, s + int64_t(sx) * 3, sx, sy, n);
            d += int64_t(n) * 3;
            left -= n;
            sx = 0;
        }
        if (++sy == h) sy = 0;
    }
}

// Calls fn with the byte arithmetic of mode (a callable of source and target
// byte); modes without arithmetic leave the target as it is and call nothing.
template <class Fn>
void WithBlendMode(BlendMode mode, uint32_t alpha, Fn&& fn) {
    const uint32_t a = std::min<uint32_t>(alpha, 256);
    switch (mode) {
        case BlendMode::Alpha:
            fn([a](uint32_t s, uint32_t d) { return (a * s + (256 - a) * d) >> 8; });
            break;
        case BlendMode::Add:
            fn([a](uint32_t s, uint32_t d) { return std::min<uint32_t>(255, d + ((a * s) >> 8)); });
            break;
        case BlendMode::Multiply: {
            const uint32_t shift = a % 32;
            fn([shift](uint32_t s, uint32_t d) { return std::min<uint32_t>(255, (s * d) >> shift); });
            break;
        }
        default:
            break;
    }
}

}  // namespace kv::gfx::detail
