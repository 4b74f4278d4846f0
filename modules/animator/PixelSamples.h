#pragma once
// A texture sampled as GL samples it magnified (linear filter, the texture
// itself, no smaller level) at the centre of every pixel a flat quad covers:
// the picture that, drawn over those pixels at the nearest texel, gives them
// what the quad drawn with the texture gives, without filtering every frame.
#include <cstdint>
#include <span>
#include <vector>

#include "modules/animator/FlatQuad.h"

namespace kv::animator {

// Bytes a texel of the texture and a pixel of the result: B, G, R, A.
inline constexpr int kSampleBytes = 4;

// texels: width x height of four bytes, rows from t = 0 up, packed. The
// result: quad.width x quad.height of four bytes, rows from the quad's
// lowest pixel row up, packed. Empty when texels holds too few.
std::vector<std::uint8_t> SampleOnPixels(std::span<const std::uint8_t> texels, int width, int height, bool clampS,
                                         bool clampT, const FlatQuad& quad);

}  // namespace kv::animator
