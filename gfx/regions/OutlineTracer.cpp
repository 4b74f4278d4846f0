/*
 * Walks along the edge of a mask's set pixels and records the pixels where the walk turns.
 * Position and heading are its whole state, and steps go only in the four straight directions, so
 * pixels touching just at a corner are not joined.
 */
#include "gfx/regions/OutlineTracer.h"

namespace kv::gfx {
namespace {

enum Heading { kRight, kUp, kLeft, kDown };
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};

// Left of a heading on screen (y downwards): right -> up -> left -> down.
constexpr Heading LeftOf(Heading h) { return Heading((h + 1) % 4); }
// Adding 3 is one step back modulo 4 without going negative: kRight (0) becomes kDown (3).
constexpr Heading RightOf(Heading h) { return Heading((h + 3) % 4); }
constexpr Heading BackOf(Heading h) { return Heading((h + 2) % 4); }

}  // namespace

std::vector<gfx2d::Point> TraceOutline(const gfx2d::Mask1& mask, size_t maxPoints) {
    std::vector<gfx2d::Point> points;
    if (maxPoints == 0) return points;
    gfx2d::Point start{};
    bool found = false;
    for (int32_t y = 0; y < mask.Height() && !found; ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if (mask.Test(x, y)) {
                start = {x, y};
                found = true;
                break;
            }
    if (!found) return points;

    points.push_back(start);
    gfx2d::Point at = start;
    Heading heading = kRight;
    // Probes can fall one pixel outside the mask, where Test has to answer false.
    const auto setTowards = [&](Heading h) { return mask.Test(at.x + kDx[h], at.y + kDy[h]); };
    while (points.size() < maxPoints) {
        Heading next;
        if (setTowards(LeftOf(heading))) {
            next = LeftOf(heading);
        } else if (setTowards(heading)) {
            next = heading;
        } else if (setTowards(RightOf(heading))) {
            next = RightOf(heading);
        } else {
            next = BackOf(heading);
        }
        // The corner is stored before the step, while at is still the turning pixel. A 2 x 2 block
        // gives (0,0), (1,0), (1,1), (0,1).
        if (next != heading) points.push_back(at);
        at.x += kDx[next];
        at.y += kDy[next];
        heading = next;
        if (at == start) break;
    }
    return points;
}

}  // namespace kv::gfx
