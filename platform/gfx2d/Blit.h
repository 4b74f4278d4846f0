#pragma once
// Fills and block transfers between surfaces. Every operation clips against
// both surfaces, so callers may pass rectangles that stick out; views that
// are not valid() are left alone. Source and destination may be the same
// surface, overlapping or not.

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx2d {

// How source bytes combine with destination bytes.
enum class RasterOp : uint8_t {
    Copy,  // dst = src
    And,   // dst = dst & src
    Or,    // dst = dst | src
};

// Colour c (0xAARRGGBB) into every pixel of area.
void Fill(const SurfaceView& dst, const Rect& area, Color c);

// Pixels of `from` in src to dst with from's top-left corner at `at`. A 24-bit
// source gives opaque alpha (0xFF) in a 32-bit destination.
void Blit(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, RasterOp op = RasterOp::Copy);

// As Blit with Copy, leaving out source pixels whose red, green and blue
// equal the key's.
void BlitKeyed(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, Color key);

// As Blit with Copy, only where `mask` (in source coordinates) is set.
void BlitMasked(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, const Mask1& mask);

// Nearest-pixel scaling of `from` in src onto `to` in dst.
void Stretch(const SurfaceView& dst, const Rect& to, const SurfaceView& src, const Rect& from,
             RasterOp op = RasterOp::Copy);

}  // namespace kv::gfx2d
