#pragma once
// Traces the outline of the set pixels of a mask into corner points: from the
// first set pixel (top row first, then leftmost) the walk turns left,
// straight, right or back, in that order of preference, relative to its
// heading, which runs it clockwise on screen along the outer boundary. Only
// corners are kept; the walk ends when it is back at its start pixel or the
// point limit is reached.

#include <cstddef>
#include <vector>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Mask1.h"

namespace kv::gfx {

inline constexpr size_t kMaxOutlinePoints = 10000;

std::vector<gfx2d::Point> TraceOutline(const gfx2d::Mask1& mask, size_t maxPoints = kMaxOutlinePoints);

}  // namespace kv::gfx
