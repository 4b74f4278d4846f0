#pragma once
// Pictures the views show: background tiles, header pictures and icons, read
// from BMP, PNG or ICO files into 32-bit surfaces (with the file's alpha, or
// opaque). A file of another kind (or not the kind its name's ending says),
// one that claims a picture larger than kMaxViewPictureSide either way, or
// one that does not read gives no picture: the caller leaves it out.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx2d/Surface.h"

namespace kv::treelist {

inline constexpr int32_t kMaxViewPictureSide = 4096;

std::optional<gfx2d::Surface> LoadViewPicture(const std::string& path);

// Draws src with its alpha over dst, at half strength when faded (a
// highlighted row's icon).
void DrawOver(const gfx2d::SurfaceView& dst, gfx2d::Point at, const gfx2d::SurfaceView& src, bool faded = false);

// Tiles src over area of dst, tile corners at origin plus multiples of the
// tile size.
void TileInto(const gfx2d::SurfaceView& dst, const gfx2d::Rect& area, const gfx2d::SurfaceView& tile,
              gfx2d::Point origin);

}  // namespace kv::treelist
