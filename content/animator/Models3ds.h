#pragma once
// The animator's own 3DS models, made from code: a textured cube with a map
// coordinate per face corner, a smooth sphere, and a spinner that moves by
// key frames and has a half transparent part. Written with only the chunks
// the module reads.
#include <cstdint>
#include <vector>

namespace kv::content {

// Six faces of four corners each, side 2 around the origin, textured.
std::vector<std::uint8_t> CubeModel();
// A sphere of radius 1 in slices x stacks quads, every face in smoothing
// group 1.
std::vector<std::uint8_t> SphereModel(int slices, int stacks);
// A flat cross turning once, moving and growing over frames 0..30, with a
// glass disc at 50 % transparency.
std::vector<std::uint8_t> SpinnerModel();

}  // namespace kv::content
