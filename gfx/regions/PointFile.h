#pragma once
// Region point files (".msk"): the corner points of an outline, 8 bytes each
// (x then y, int32 little-endian), no header; the count is the file size / 8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx2d/Geometry.h"

namespace kv::gfx {

// Readers refuse files beyond these limits: written outlines stop at 10000
// points, so only damaged files come near them.
inline constexpr size_t kMaxPointFilePoints = 100000;
inline constexpr int32_t kMaxPointCoordinate = 1 << 16;

enum class PointFileWrite { Ok, CannotCreate, Short };

// Writes the points through a temporary file renamed over `path`, so a
// failed write never leaves a truncated point file behind.
PointFileWrite WritePointFile(const std::string& path, const std::vector<gfx2d::Point>& points);

// Nothing when the file cannot be opened or read whole, its size is not a
// multiple of 8, or it breaks the limits above.
std::optional<std::vector<gfx2d::Point>> ReadPointFile(const std::string& path);

// Moves the right and bottom parts of an outline: every point with x above
// half the largest x gets dx added, every point with y above half the
// largest y gets dy added (largest values taken as at least 0).
void StretchOutline(std::vector<gfx2d::Point>& points, int32_t dx, int32_t dy);
// dx and dy that land the largest x and y on width and height.
void ResizeOutline(std::vector<gfx2d::Point>& points, int32_t width, int32_t height);

}  // namespace kv::gfx
