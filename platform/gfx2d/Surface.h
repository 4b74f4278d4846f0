#pragma once
// Pixel surfaces in memory: rows of 24-bit (blue, green, red) or 32-bit
// (blue, green, red, alpha) pixels, a pitch apart. A SurfaceView describes
// memory owned by someone else (a caller's pixel rows, a texture upload
// buffer); a Surface owns its rows.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/PixelBytes.h"

namespace kv::gfx2d {

// 0xAARRGGBB; 24-bit surfaces ignore the alpha byte.
using Color = uint32_t;

// A colour as the skin's records and forms store it (0x00BBGGRR) as an opaque
// surface colour (0xAARRGGBB).
constexpr Color OpaqueFromBgr(uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

enum class PixelFormat : uint8_t { Bgr24 = 3, Bgra32 = 4 };

constexpr int32_t BytesPerPixel(PixelFormat f) { return static_cast<int32_t>(f); }

// Largest width or height a surface may have; larger sizes come only from
// damaged files or arithmetic faults.
inline constexpr int32_t kMaxDimension = 32768;
// Largest number of pixels a surface, mask or picture read from a file may
// have: 8192 x 8192, 256 MiB as a 32-bit surface. The largest screens and the
// widest picture strips of a skin stay well below it; a file that claims more
// is refused before memory is taken for it.
inline constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

// Whether width x height is a size a surface, mask or picture may have.
constexpr bool SizeAllowed(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           int64_t{width} * height <= kMaxPixels;
}

struct SurfaceView {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t pitch = 0;  // bytes from one row to the next; negative for bottom-up rows
    PixelFormat format = PixelFormat::Bgra32;

    int32_t Bpp() const { return BytesPerPixel(format); }
    Rect GetBounds() const { return Rect{0, 0, width, height}; }
    // Usable when it has memory, a size, and rows that do not overlap.
    bool Valid() const {
        if (data == nullptr || width <= 0 || height <= 0) return false;
        const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * Bpp();
        return pitch >= rowBytes || -pitch >= rowBytes;
    }
    uint8_t* GetRow(int32_t y) const { return data + pitch * y; }
    uint8_t* At(int32_t x, int32_t y) const { return GetRow(y) + static_cast<ptrdiff_t>(x) * Bpp(); }

    Color GetPixel(int32_t x, int32_t y) const;          // 0 outside the surface
    void SetPixel(int32_t x, int32_t y, Color c) const;  // ignored outside the surface
    // The part of this view inside r (clipped), sharing the memory.
    SurfaceView Sub(const Rect& r) const;
};

// Picks the surface constructor that leaves the pixels unwritten.
struct UninitializedPixels {};
inline constexpr UninitializedPixels kUninitializedPixels{};

class Surface {
public:
    Surface() = default;
    // Rows are padded to a multiple of 4 bytes, like device-independent
    // bitmaps, and start zeroed. A size that SizeAllowed refuses gives an
    // empty surface.
    Surface(int32_t width, int32_t height, PixelFormat format);
    // For a caller that writes every pixel at once (a decoded picture, a copy,
    // a fill of the whole surface): the pixels start undefined, only the
    // rows' padding is zeroed. Anyone who could read a pixel before it is
    // written takes the zeroed constructor.
    Surface(int32_t width, int32_t height, PixelFormat format, UninitializedPixels);

    bool empty() const { return pixels_.empty(); }
    int32_t Width() const { return view_.width; }
    int32_t Height() const { return view_.height; }
    ptrdiff_t Pitch() const { return view_.pitch; }
    PixelFormat Format() const { return view_.format; }
    const SurfaceView& View() const { return view_; }
    operator const SurfaceView&() const { return view_; }

    Surface(Surface&& o) noexcept;
    Surface& operator=(Surface&& o) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

private:
    PixelBytes pixels_;
    SurfaceView view_{};
};

}  // namespace kv::gfx2d
