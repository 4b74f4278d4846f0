/*
 * Keeps a picture's pixel buffer and its size fields in step through creation, copying, clearing
 * and freeing. Each row takes rowSize_ bytes, padding included.
 */
#include "modules/animator/Picture.h"

#include <algorithm>

namespace kv::animator {

void CPicture::Create(int width, int height, int bytesPerPixel, int format) {
    if (width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_) {
        format_ = format;
        return;
    }
    // Rounded up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes, so 16.
    int rowSize = RowSizeFor(width, bytesPerPixel);
    // Negative sizes count as 0 here, so the conversion to size_t cannot wrap to a huge request. A
    // failed allocation throws before any member has changed.
    std::vector<std::uint8_t> pixels(std::size_t(std::max(rowSize, 0)) * std::size_t(std::max(height, 0)));
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
    bytesPerPixel_ = bytesPerPixel;
    format_ = format;
    rowSize_ = rowSize;
    changed_ = true;
}

void CPicture::CopyFrom(const CPicture& other) {
    if (&other == this) return;
    if (other.rowSize_ < 1 || other.height_ < 1) {
        FreePixels();
    } else {
        pixels_.assign(other.pixels_.begin(), other.pixels_.end());
    }
    width_ = other.width_;
    height_ = other.height_;
    bytesPerPixel_ = other.bytesPerPixel_;
    format_ = other.format_;
    rowSize_ = other.rowSize_;
}

void CPicture::ClearPixels() { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }

void CPicture::FreePixels() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = rowSize_ = 0;
    changed_ = false;
}

}  // namespace kv::animator
