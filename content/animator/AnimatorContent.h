#pragma once
// The animator's default pictures: the resource file the module reads at
// start, with our own mark as "LOGO" and the pictures its items use.
#include <cstdint>
#include <vector>

namespace kv::content {

inline constexpr int kLogoSide = 128;

// The mark as 32-bit pixels (blue, green, red, alpha, not premultiplied),
// kLogoSide rows of kLogoSide pixels, bottom row first as textures take them.
std::vector<std::uint8_t> DrawAnimatorLogo();

// The bytes of textures.erf: the logo, then the other pictures.
std::vector<std::uint8_t> AnimatorResourceFile();

}  // namespace kv::content
