#pragma once
// The one writer of BMP files: 24-bit, bottom-up rows as the format keeps
// them, from pixels given top row first.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::gfx {

// The whole file image of a width x height picture; pixel(x, y) gives
// 0x00RRGGBB with y = 0 the top row. Empty for a size of 0 or less.
std::string EncodeBmp24(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel);

}  // namespace kv::gfx
