#pragma once
// Window outlines of the scenes from the skin's mask files: a region point
// file (".msk") stretched to the window's size, or a mask bitmap (".bmp")
// that the region library converts into a point file first. The region
// library (libShapewin, bound by name) is the one route: it converts the
// bitmaps and reads the point files, with its limits, so a skin takes the same
// shape whether its point files were shipped or made here.
//
// Neither file is trusted: a point file the library refuses, that gives an
// empty shape, or that is older than the bitmap beside it is ignored. A point
// file made from a bitmap is written into the per-user cache (never into the
// skin folder), through a temporary file that is renamed into place only when
// the conversion succeeded, and it is made again when the bitmap is newer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/RegionTarget.h"

namespace kv::skin {

// Writes a region point file from a mask bitmap: 0 on success, negative on
// failure (the region library's convention).
using MaskConverter = std::function<int32_t(const std::string& bitmap, const std::string& regionFile)>;
// Shapes a target from a region point file stretched to width x height
// pixels: 0 on success, negative on failure.
using RegionApplier =
    std::function<int32_t(gfx2d::RegionTarget* target, const std::string& regionFile, int32_t width, int32_t height)>;

struct RegionLibrary {
    MaskConverter convert;
    RegionApplier apply;
    explicit operator bool() const { return convert && apply; }
};

// The region library's exports; empty when the file is missing or lacks them.
RegionLibrary LoadRegionLibrary(const std::filesystem::path& file);
// Where the program keeps its region library.
std::filesystem::path DefaultRegionLibraryPath();

struct SceneMaskResult {
    std::optional<gfx2d::Mask1> shape;  // nothing: the window stays rectangular
    std::string source;                 // the file the shape came from, for logs and tests
};

// The shape of a window of the given size for the mask files base + ".msk"
// and base + ".bmp" (base is a skin path without extension).
SceneMaskResult ResolveSceneMask(const std::string& base, int32_t width, int32_t height,
                                 const std::filesystem::path& cacheFolder, const RegionLibrary& library);

}  // namespace kv::skin
