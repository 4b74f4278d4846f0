#pragma once
// Regions: sets of pixels stored as horizontal spans, row by row. Polygon
// regions take the pixels whose centres lie inside the polygon under the
// non-zero winding rule, so a polygon along a rectangle's corners covers the
// same pixels as the rectangle (right and bottom edges excluded).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Mask1.h"

namespace kv::gfx2d {

struct Span {
    int32_t y = 0;
    int32_t x0 = 0;  // first pixel
    int32_t x1 = 0;  // one past the last pixel
    friend bool operator==(const Span&, const Span&) = default;
};

class Region {
public:
    // Polygon coordinates beyond these bounds are clipped away, so damaged
    // input cannot make a region of billions of rows.
    static constexpr Rect kCoordinateLimit{-(1 << 16), -(1 << 16), 1 << 16, 1 << 16};

    Region() = default;
    static Region FromRect(const Rect& r);
    // Closed polygon (the last point joins the first), non-zero winding,
    // keeping only the pixels inside `clip` (the part where the region is
    // used, such as a window's area): the work grows with the rows kept.
    static Region FromPolygon(std::span<const Point> points, const Rect& clip = kCoordinateLimit);

    bool empty() const { return spans_.empty(); }
    Rect GetBounds() const { return bounds_; }
    bool Contains(int32_t x, int32_t y) const;
    // Spans sorted by row and then by x, never touching or overlapping.
    const std::vector<Span>& Spans() const { return spans_; }
    // Mask of the given size whose pixel (x, y) is set when the region holds it.
    Mask1 ToMask(int32_t width, int32_t height) const;

private:
    std::vector<Span> spans_;
    Rect bounds_{};
};

}  // namespace kv::gfx2d
