#pragma once
// The picture kit's and the window toolkit's points and rectangles. Unlike
// the drawing ground's half-open rectangles, a kit rectangle includes its
// right column and bottom row: (0, 0, width - 1, height - 1) covers a whole
// picture, and right < left or bottom < top is empty.

#include <algorithm>
#include <cstdint>

#include "platform/gfx2d/Geometry.h"

namespace kv::gfx {

// The drawing ground's point: the same in both.
using Point = gfx2d::Point;

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static constexpr Rect OfSize(int32_t x, int32_t y, int32_t width, int32_t height) {
        return Rect{x, y, x + width - 1, y + height - 1};
    }
    constexpr int32_t Width() const { return right - left + 1; }
    constexpr int32_t Height() const { return bottom - top + 1; }
    constexpr bool IsEmpty() const { return right < left || bottom < top; }
    constexpr bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    // May be empty; an empty result keeps the crossed edges, which only
    // IsEmpty looks at.
    constexpr Rect Intersect(const Rect& o) const {
        return Rect{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    constexpr Rect Offset(Point by) const { return Rect{left + by.x, top + by.y, right + by.x, bottom + by.y}; }
    constexpr gfx2d::Rect ToHalfOpen() const {
        return IsEmpty() ? gfx2d::Rect{} : gfx2d::Rect{left, top, right + 1, bottom + 1};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kv::gfx
