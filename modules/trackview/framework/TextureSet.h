#pragma once
// Textures the program computes itself: the mipmapped upload shared with the
// texture font, and the glow ("wave") texture.
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

// A new mipmapped texture (2D, or 1D from the first row when height is 1).
uint32_t UploadMipmapped(const uint8_t* pixels, int32_t width, int32_t height, int32_t components, uint32_t format);

// The glow texture's RGB bytes, bottom row first: squared positive sine
// half-waves along both axes times the colour. Empty for a size below 1.
std::vector<uint8_t> MakeWavePixels(int32_t width, int32_t height, float freqX, float freqY, CVec3 colour);

}  // namespace kv::trackview
