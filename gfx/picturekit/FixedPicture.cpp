/*
 * Gives the fixed pictures their buffers by calling Picture's own functions past the overrides
 * that refuse.
 */
#include "gfx/picturekit/FixedPicture.h"

namespace kv::gfx {

bool DibPicture::Create(Point size, int32_t depth, bool topDown) {
    if (size.x < 4) return false;
    return Picture::Create(size, depth, topDown);
}

bool PictureOverMemory::Set(void* data, int32_t width, int32_t height, int32_t pitch, bool topDown) {
    if (data == nullptr || width <= 0 || height <= 0 || int64_t(pitch) < int64_t(width) * 3) {
        // A refused call also drops the rows set earlier, so no pointer to the caller's old memory
        // is kept.
        Attach(nullptr, Point{}, 3, 0, true);
        return false;
    }
    Attach(static_cast<uint8_t*>(data), Point{width, height}, 3, pitch, topDown);
    return true;
}

}  // namespace kv::gfx
