#pragma once
// Window outlines of the scenes from the skin's mask files: a region point
// file (".msk": little-endian 32-bit x, y pairs, no header) stretched to the
// window's size, or a mask bitmap (".bmp": the window covers the pixels with a
// non-zero blue part).
//
// Neither file is trusted: a point file that is short, odd-sized, too long or
// has coordinates out of range is ignored, and so is one older than the
// bitmap beside it. A point file made from a bitmap is written into the
// per-user cache (never into the skin folder), through a temporary file that
// is renamed into place only when the conversion succeeded, and it is made
// again when the bitmap is newer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Mask1.h"

namespace kv::skin {

inline constexpr size_t kMaxRegionPoints = 10000;
inline constexpr int32_t kMaxRegionCoordinate = 32767;

// Points of a region point file; nothing when the file is missing or damaged.
std::optional<std::vector<gfx2d::Point>> readRegionPoints(const std::filesystem::path& file);
// Points right of half the largest x move by (width - largest x), points
// below half the largest y by (height - largest y).
std::vector<gfx2d::Point> resizeRegionPoints(std::vector<gfx2d::Point> points, int32_t width, int32_t height);
// The set pixels (non-zero blue) of a 24- or 32-bit or palette bitmap file.
std::optional<gfx2d::Mask1> readMaskBitmap(const std::filesystem::path& file);

// Writes a region point file from a mask bitmap: 0 on success, negative on
// failure (the region library's convention).
using MaskConverter = std::function<int32_t(const std::string& bitmap, const std::string& regionFile)>;
// The region library's converter when the library is installed beside the
// program, else an empty function.
MaskConverter loadRegionLibraryConverter();

struct SceneMaskResult {
    std::optional<gfx2d::Mask1> shape;  // nothing: the window stays rectangular
    std::string source;                 // the file the shape came from, for logs and tests
};

// The shape of a window of the given size for the mask files base + ".msk"
// and base + ".bmp" (base is a skin path without extension).
SceneMaskResult resolveSceneMask(const std::string& base, int32_t width, int32_t height,
                                 const std::filesystem::path& cacheFolder, const MaskConverter& converter);

}  // namespace kv::skin
