#include "activex/waveeditor/view/PlayLineTrail.h"

#include <algorithm>
#include <cstring>

namespace kv::waveview {
namespace {

waveeditor::PlayLineRect ToLineRect(const gfx::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// One row of a saved area, padded to a multiple of 4 bytes.
size_t RowBytes(int32_t columns) { return (size_t(columns) * 3 + 3) & ~size_t(3); }

}  // namespace

void CPlayLineTrail::SetLength(int32_t n) {
    requested_ = length_ = std::max(n, 0);
    Reallocate();
}

void CPlayLineTrail::Attach(const gfx::PixelSurface& surface) {
    surface_ = surface;
    width_ = surface.IsAttached() ? surface.GetWidth() : 0;
    height_ = surface.IsAttached() ? surface.GetHeight() : 0;
    length_ = std::min(requested_, width_);
    Reallocate();
    saved_ = false;
    lastX_ = -1;
    areaA_ = areaB_ = previousA_ = previousB_ = Empty();
}

void CPlayLineTrail::Detach() { Attach(gfx::PixelSurface{}); }

void CPlayLineTrail::Reallocate() {
    // Room for the band (A) and its wrapped part (B) together: at most
    // length columns over the whole height.
    buffer_.assign((RowBytes(length_) + 8) * size_t(std::max(height_, 0)), 0);
    saved_ = false;
}

size_t CPlayLineTrail::Copy(const gfx::Rect& rect, size_t offset, bool back) {
    if (rect.IsEmpty()) return offset;
    const size_t row = RowBytes(rect.Width());
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        uint8_t* pixels = surface_.At(rect.left, y);
        if (offset + size_t(rect.Width()) * 3 > buffer_.size()) return offset;
        if (back)
            std::memcpy(pixels, buffer_.data() + offset, size_t(rect.Width()) * 3);
        else
            std::memcpy(buffer_.data() + offset, pixels, size_t(rect.Width()) * 3);
        offset += row;
    }
    return offset;
}

int32_t CPlayLineTrail::Draw(int32_t x, int32_t y, int32_t rows) {
    if (!enabled_ || !surface_.IsAttached() || length_ <= 0 || x < 0 || x >= width_) return -1;
    if (y < 0) {
        y = 0;
        rows = height_;
    }
    // Rows outside the surface are never touched.
    rows = std::min(rows, height_ - y);
    if (rows <= 0) return -1;
    // A jump back (the stream looped): the band's left part shows at the
    // right end from now on.
    if (x < lastX_) wrap_ = true;
    previousA_ = areaA_;
    previousB_ = areaB_;
    const int32_t w = std::min(length_, x + 1);
    areaA_ = gfx::Rect{x - w + 1, y, x, y + rows - 1};
    areaB_ = wrap_ && length_ > w ? gfx::Rect{width_ - (length_ - w), y, width_ - 1, y + rows - 1} : Empty();
    Copy(areaB_, Copy(areaA_, 0, false), false);
    lastX_ = x;
    lastY_ = y;
    lastRows_ = rows;
    saved_ = true;
    for (int32_t i = 0; i < length_; ++i) {
        int32_t n = x - i;
        if (n < 0) {
            if (!wrap_) continue;
            n += width_;
        }
        const uint32_t f = uint32_t(double(length_ - i) / double(length_) * 32768.0);
        surface_.BlendColumn(n, y, rows, colour_, f);
    }
    return x;
}

int32_t CPlayLineTrail::Restore() {
    if (!saved_) return -1;
    Copy(areaB_, Copy(areaA_, 0, true), true);
    saved_ = false;
    return lastX_;
}

void CPlayLineTrail::DrawAt(int column, std::vector<waveeditor::PlayLineChange>& changed) {
    if (Draw(column, -1, 0) < 0) return;
    changed.push_back({ToLineRect(areaA_), ToLineRect(areaB_)});
}

void CPlayLineTrail::Erase(std::vector<waveeditor::PlayLineChange>& changed) {
    if (Restore() < 0) return;
    // The pixels that went back are those of the last drawing.
    changed.push_back({ToLineRect(areaA_), ToLineRect(areaB_)});
}

}  // namespace kv::waveview
