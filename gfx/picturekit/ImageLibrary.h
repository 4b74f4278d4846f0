#pragma once
// The one bridge to the image library (DevIL) for picture formats the kit
// does not read itself. The library keeps global state, so calls are
// serialised.

#include <cstdint>
#include <functional>
#include <span>

namespace kv::gfx {

// Decodes the file at path and hands its pixels to take as rows of width x 3
// bytes (blue, green, red), top row first, with no gap between rows; false
// when the library cannot read the file, the picture is larger than
// maxSide in either direction, or take answers false.
bool DecodeImageFile(const char* path, int32_t maxSide,
                     const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take);

// As DecodeImageFile with four bytes per pixel (blue, green, red, alpha), for
// pictures whose transparency matters (icons); a file without an alpha
// channel comes out opaque.
bool DecodeImageFileWithAlpha(const char* path, int32_t maxSide,
                              const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take);

// Whether a file whose first bytes are head may go to the library: a bitmap
// whose header claims a width or height beyond maxSide, or more pixels than a
// surface may have, is refused (the library would take the memory and read
// for seconds before failing on a file far too short). Other formats, and a
// head too short to tell, pass.
bool ImageHeadAllowed(std::span<const uint8_t> head, int32_t maxSide);

}  // namespace kv::gfx
