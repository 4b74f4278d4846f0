/*
 * Reads and writes single pixels through a view, cuts clipped sub-views, and builds and moves the
 * surfaces that own their rows. Both constructors set the format first, so a refused size still
 * leaves an empty surface that reports it, and then point the view at the buffer just allocated.
 * An invalid view gives colour 0, takes no write and yields an empty sub-view.
 */
#include "platform/gfx2d/Surface.h"

#include <cstring>
#include <utility>

namespace kv::gfx2d {

Color SurfaceView::GetPixel(int32_t x, int32_t y) const {
    if (!Valid() || !GetBounds().Contains(x, y)) return 0;
    const uint8_t* p = At(x, y);
    Color c = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if (format == PixelFormat::Bgra32) c |= uint32_t(p[3]) << 24;
    return c;
}

void SurfaceView::SetPixel(int32_t x, int32_t y, Color c) const {
    if (!Valid() || !GetBounds().Contains(x, y)) return;
    uint8_t* p = At(x, y);
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c >> 16);
    if (format == PixelFormat::Bgra32) p[3] = uint8_t(c >> 24);
}

SurfaceView SurfaceView::Sub(const Rect& r) const {
    const Rect c = r.Intersect(GetBounds());
    if (c.empty() || !Valid()) return SurfaceView{nullptr, 0, 0, pitch, format};
    // Keeps the parent's pitch, sign included, because the rows of the part still lie that far
    // apart in the parent's memory.
    return SurfaceView{At(c.left, c.top), c.Width(), c.Height(), pitch, format};
}

Surface::Surface(int32_t width, int32_t height, PixelFormat format) {
    view_.format = format;
    if (!SizeAllowed(width, height)) return;
    // Rounds the row up to a multiple of 4 bytes: three 24-bit pixels need 9 and get a pitch of
    // 12.
    const ptrdiff_t pitch = (ptrdiff_t(width) * BytesPerPixel(format) + 3) & ~ptrdiff_t(3);
    pixels_.AssignZeros(size_t(pitch) * size_t(height));
    view_ = SurfaceView{pixels_.data(), width, height, pitch, format};
}

Surface::Surface(int32_t width, int32_t height, PixelFormat format, UninitializedPixels) {
    view_.format = format;
    if (!SizeAllowed(width, height)) return;
    const ptrdiff_t rowBytes = ptrdiff_t(width) * BytesPerPixel(format);
    const ptrdiff_t pitch = (rowBytes + 3) & ~ptrdiff_t(3);
    pixels_.resize(size_t(pitch) * size_t(height));
    view_ = SurfaceView{pixels_.data(), width, height, pitch, format};
    // Whole rows are copied and uploaded: their padding is never undefined.
    if (pitch != rowBytes)
        for (int32_t y = 0; y < height; ++y) std::memset(view_.GetRow(y) + rowBytes, 0, size_t(pitch - rowBytes));
}

Surface::Surface(Surface&& o) noexcept : pixels_(std::move(o.pixels_)), view_(std::exchange(o.view_, SurfaceView{})) {
    // The view must name the buffer this surface now holds; the exchange has already left the
    // source with an empty view.
    view_.data = pixels_.empty() ? nullptr : pixels_.data();
}

Surface& Surface::operator=(Surface&& o) noexcept {
    if (this != &o) {
        pixels_ = std::move(o.pixels_);
        view_ = std::exchange(o.view_, SurfaceView{});
        view_.data = pixels_.empty() ? nullptr : pixels_.data();
    }
    return *this;
}

}  // namespace kv::gfx2d
