#pragma once
// How a picture becomes a GL texture, as pure rules: the uploaded size, the
// border of a texture that does not repeat, the pixel formats, filters and
// wrapping. The uploader applies them with the GL context current.
#include <cstdint>
#include <span>

#include "modules/animator/GlConstants.h"

namespace kv::animator {

// One side: 0 or less gives 1, above the maximum the maximum, else the
// largest power of two not above it and never below 4.
int UploadSide(int side, int maxSize);

struct UploadFormat {
    unsigned source;    // what the rows hold
    unsigned internal;  // what the texture keeps
};
UploadFormat FormatFor(int bytesPerPixel, bool sixteenBit);

// A texture that does not repeat along an axis gets black, transparent
// first and last texels along it.
void ClearBorders(std::span<std::uint8_t> rows, int width, int height, int bytesPerPixel, int rowSize, bool tileS,
                  bool tileT);

unsigned MinFilterFor(int level, bool linear);
// Clamping keeps to the edge texels: clamping to the border would blend the
// black border colour into every edge.
unsigned WrapFor(int clamp);

}  // namespace kv::animator
