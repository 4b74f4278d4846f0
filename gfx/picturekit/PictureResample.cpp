#include "gfx/picturekit/Picture.h"
#include "gfx/picturekit/Resampler.h"

namespace kv::gfx {

bool Picture::Resample(Point size, Picture* destination) {
    Picture& to = destination != nullptr ? *destination : *this;
    // Only the three colour bytes are resampled: other depths are refused
    // rather than read with the wrong layout.
    if (size.x < 2 || size.y < 2 || !gfx2d::SizeAllowed(size.x, size.y) || depth_ != 3 || !to.CanTakeBuffer())
        return false;
    const int32_t pitch = PitchFor(size.x, depth_);
    Buffer b;
    if (!Allocate(b, int64_t(pitch) * size.y)) return false;
    if (pixels_ != nullptr && size_.x > 0 && size_.y > 0) {
        const detail::ByteRows from{Row(0), RowStep(), 3, size_.x, size_.y};
        uint8_t* first = topDown_ ? b.data() : b.data() + int64_t(size.y - 1) * pitch;
        const detail::ByteRows into{first, topDown_ ? int64_t(pitch) : -int64_t(pitch), 3, size.x, size.y};
        detail::ResampleBytes(from, into, 3);
    }
    to.Take(std::move(b), size, depth_, pitch, topDown_);
    return true;
}

}  // namespace kv::gfx
