#pragma once
// A fetched picture's bytes decoded (any format the image library reads) to
// a premultiplied 32-bit surface; an empty surface when they are no picture
// or one larger than maxSide either way.
#include <cstdint>
#include <string_view>

#include "platform/gfx2d/Surface.h"

namespace kv::shell {

gfx2d::Surface DecodePicture(std::string_view bytes, int32_t maxSide);

}  // namespace kv::shell
