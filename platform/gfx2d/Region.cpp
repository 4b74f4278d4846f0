/*
 * Turns rectangles and polygons into horizontal spans, one or more per covered pixel row, and
 * answers queries from them. FromPolygon sweeps down the rows with a list of active edges, and
 * fills wherever the winding count is not zero. Both builders emit spans ordered by row and then
 * by x, without overlaps; Contains relies on that order for its binary search.
 */
#include "platform/gfx2d/Region.h"

#include <algorithm>

namespace kv::gfx2d {
namespace {

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int winding;             // +1 going down the screen, -1 going up
};

// Smallest integer >= num / den, den > 0.
__int128 CeilDiv(__int128 num, __int128 den) {
    // Division truncates towards zero, which already rounds negative values up: -7 / 2 gives -3,
    // while 7 / 2 gives 3 and needs the extra 1.
    const __int128 q = num / den;
    return (num % den != 0 && num > 0) ? q + 1 : q;
}

// First pixel whose centre lies at or right of the edge on row y: the
// crossing is at x = x0 + (y + 0.5 - y0) (x1 - x0) / (y1 - y0), and pixel px
// has its centre at px + 0.5, so px = ceil(x - 0.5), computed exactly.
int64_t Crossing(const Edge& e, int64_t y) {
    // Wide arithmetic: int32 coordinates make products beyond 64 bits.
    const __int128 dy = e.y1 - e.y0;
    // The formula above multiplied through by 2 dy, so no fraction is lost. For an edge from (0,
    // 0) to (4, 4) and y = 1 this is 12 - 4 = 8, and 8 / 8 gives pixel 1, whose centre lies
    // exactly on the edge.
    const __int128 num = 2 * __int128(e.x0) * dy + (2 * __int128(y) + 1 - 2 * e.y0) * (e.x1 - e.x0) - dy;
    return int64_t(CeilDiv(num, 2 * dy));
}

int32_t ClampCoord(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

Region Region::FromRect(const Rect& r) {
    Region g;
    const Rect c = r.Intersect(kCoordinateLimit);
    if (c.empty()) return g;
    g.spans_.reserve(size_t(c.Height()));
    for (int32_t y = c.top; y < c.bottom; ++y) g.spans_.push_back(Span{y, c.left, c.right});
    g.bounds_ = c;
    return g;
}

Region Region::FromPolygon(std::span<const Point> points, const Rect& clipTo) {
    Region g;
    const size_t n = points.size();
    if (n < 3) return g;
    std::vector<Edge> edges;
    edges.reserve(n);
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        const Point a = points[i], b = points[(i + 1) % n];
        // Horizontal edges never cross a row's centre line, and would make dy zero in Crossing.
        if (a.y == b.y) continue;
        Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, +1} : Edge{b.x, b.y, a.x, a.y, -1};
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
        edges.push_back(e);
    }
    if (edges.empty()) return g;
    // Pixel row y is crossed by edges with y0 <= y + 0.5 < y1, i.e. y0 <= y < y1.
    const Rect clip = clipTo.Intersect(kCoordinateLimit);
    if (clip.empty()) return g;
    top = std::max<int64_t>(top, clip.top);
    bottom = std::min<int64_t>(bottom, clip.bottom);
    // Sorted by top, edges can join the active list through one index that only moves forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<const Edge*> active;
    std::vector<std::pair<int64_t, int>> xs;
    size_t next = 0;
    int32_t minX = INT32_MAX, maxX = INT32_MIN;
    for (int64_t y = top; y < bottom; ++y) {
        while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
        // An edge's lower end is exclusive, so where one edge ends and the next begins, the shared
        // corner counts once.
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        if (active.empty()) {
            if (next == edges.size()) break;
            continue;
        }
        xs.clear();
        for (const Edge* e : active) xs.emplace_back(Crossing(*e, y), e->winding);
        std::sort(xs.begin(), xs.end());
        int winding = 0;
        int64_t start = 0;
        for (const auto& [x, w] : xs) {
            const int before = winding;
            winding += w;
            // A span runs from where the count leaves zero to where it returns. Two nested
            // outlines in the same direction count 1, 2, 1, 0 and give one span; in opposite
            // directions they count 1, 0, 1, 0 and leave a hole.
            if (before == 0 && winding != 0) {
                start = x;
            } else if (before != 0 && winding == 0) {
                const int32_t x0 = ClampCoord(start, clip.left, clip.right), x1 = ClampCoord(x, clip.left, clip.right);
                if (x1 <= x0) continue;
                Span s{int32_t(y), x0, x1};
                // Joins spans that touch, so [2, 5) and [5, 8) are stored as [2, 8).
                if (!g.spans_.empty() && g.spans_.back().y == s.y && g.spans_.back().x1 >= s.x0) {
                    g.spans_.back().x1 = std::max(g.spans_.back().x1, s.x1);
                } else {
                    g.spans_.push_back(s);
                }
                minX = std::min(minX, x0);
                maxX = std::max(maxX, x1);
            }
        }
    }
    if (!g.spans_.empty()) g.bounds_ = Rect{minX, g.spans_.front().y, maxX, g.spans_.back().y + 1};
    return g;
}

bool Region::Contains(int32_t x, int32_t y) const {
    // Finds the first span on row y that ends right of x. With [2, 5) and [8, 10), x = 5 skips the
    // first and lands on the second, whose x0 then rules it out.
    auto it = std::lower_bound(spans_.begin(), spans_.end(), Span{y, x, x},
                               [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x1 <= b.x0; });
    return it != spans_.end() && it->y == y && it->x0 <= x && x < it->x1;
}

Mask1 Region::ToMask(int32_t width, int32_t height) const {
    Mask1 m(width, height);
    // Coordinates are taken over without a shift, so parts at negative positions or beyond the
    // given size are clipped away by SetSpan.
    for (const Span& s : spans_) m.SetSpan(s.y, s.x0, s.x1);
    return m;
}

}  // namespace kv::gfx2d
