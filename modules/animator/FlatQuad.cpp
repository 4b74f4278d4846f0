#include "modules/animator/FlatQuad.h"

#include <algorithm>
#include <cmath>

namespace kv::animator {
namespace {

// Far below what moves a sample (1/256 of a pixel) and far above the
// rounding of the projection's arithmetic.
constexpr double kPixelSlack = 1e-6;
constexpr double kDepthSlack = 1e-9;

// The first and one past the last pixel whose centre lies in [from, to]
// (the edges included: the rasteriser's rule for a centre on an edge is
// its own), within [lowest, lowest + count).
std::pair<int, int> PixelSpan(double from, double to, int lowest, int count) {
    const int first = int(std::ceil(from - 0.5 - kPixelSlack));
    const int end = int(std::floor(to - 0.5 + kPixelSlack)) + 1;
    return {std::max(first, lowest), std::min(end, lowest + count)};
}

}  // namespace

std::optional<FlatQuad> FlatInWindow(const ProjectionRecord& r, std::span<const CVector3, 4> corners) {
    std::array<CVector3, 4> w;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = Project(r, corners[i]);
        if (!p) return std::nullopt;
        w[i] = *p;
    }
    // Seen straight on, every corner has one depth and the quad stays a
    // parallelogram; square to the window, each side runs along an axis.
    for (std::size_t i = 1; i < 4; ++i)
        if (std::fabs(w[i].z - w[0].z) > kDepthSlack) return std::nullopt;
    if (std::fabs(w[0].x + w[2].x - w[1].x - w[3].x) > kPixelSlack ||
        std::fabs(w[0].y + w[2].y - w[1].y - w[3].y) > kPixelSlack)
        return std::nullopt;
    const double ax = w[1].x - w[0].x, ay = w[1].y - w[0].y;  // along s
    const double bx = w[3].x - w[0].x, by = w[3].y - w[0].y;  // along t
    const bool sAlongX = std::fabs(ay) <= kPixelSlack && std::fabs(bx) <= kPixelSlack;
    const bool sAlongY = std::fabs(ax) <= kPixelSlack && std::fabs(by) <= kPixelSlack;
    if (!sAlongX && !sAlongY) return std::nullopt;
    const double det = ax * by - ay * bx;
    if (std::fabs(det) < 1.0) return std::nullopt;  // less than a pixel

    FlatQuad q;
    // (wx - w0.x, wy - w0.y) = s (ax, ay) + t (bx, by), solved for s and t.
    q.sx = by / det;
    q.sy = -bx / det;
    q.tx = -ay / det;
    q.ty = ax / det;
    q.s0 = -(q.sx * w[0].x + q.sy * w[0].y);
    q.t0 = -(q.tx * w[0].x + q.ty * w[0].y);
    for (std::size_t i = 0; i < 4; ++i) {
        q.cornerX[i] = w[i].x;
        q.cornerY[i] = w[i].y;
    }
    const auto [minX, maxX] = std::minmax({w[0].x, w[1].x, w[2].x, w[3].x});
    const auto [minY, maxY] = std::minmax({w[0].y, w[1].y, w[2].y, w[3].y});
    const auto [x0, x1] = PixelSpan(minX, maxX, r.viewport[0], r.viewport[2]);
    const auto [y0, y1] = PixelSpan(minY, maxY, r.viewport[1], r.viewport[3]);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    q.x = x0;
    q.y = y0;
    q.width = x1 - x0;
    q.height = y1 - y0;
    return q;
}

}  // namespace kv::animator
