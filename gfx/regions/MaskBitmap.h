#pragma once
// Mask bitmaps for window shapes: a bitmap file (14-byte file header, 40-byte
// information header, colour table, uncompressed pixel rows right after it)
// drawn into a 24-bit work image, and the mask of its pixels whose blue byte
// is non-zero.

#include <optional>
#include <string>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx {

// Nothing when the file cannot be opened, or its headers or pixel data
// cannot be used (unsupported depth or compression, sizes beyond the limits,
// data shorter than the headers say).
std::optional<gfx2d::Surface> ReadMaskBitmap(const std::string& path);

gfx2d::Mask1 SetPixelsOf(const gfx2d::SurfaceView& workImage);

}  // namespace kv::gfx
