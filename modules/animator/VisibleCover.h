#pragma once
// The part of a picture that its visible pixels lie in: the octagon of its
// box with the corners cut at 45 degrees as far as no visible pixel is cut.
// Drawn alone, it gives what the whole picture gives over a blended frame
// (a pixel of alpha 0 leaves the frame as it is) at the cost of fewer pixels:
// a round mark's cut corners are about a fifth of its square.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::animator {

// pixels: width x height of four bytes (alpha last), rows packed. The
// octagon's corners in pixel units (a pixel's square is [x, x+1] x [y, y+1]),
// counter-clockwise from the lowest row's left end; some may coincide. Empty
// when no pixel is visible.
std::vector<std::array<double, 2>> VisibleCover(std::span<const std::uint8_t> pixels, int width, int height);

}  // namespace kv::animator
