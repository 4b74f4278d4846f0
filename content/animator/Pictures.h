#pragma once
// The animator's pictures besides the logo, computed from fixed formulas and
// a fixed seed so every build writes the same file: six sky faces that meet
// without seams, two plasma walls, a glow, flesh, a checker board, brushed
// metal and an 8-bit alpha picture. Rows bottom first, as textures take
// them; 24-bit pixels blue, green, red, 32-bit ones with alpha after them.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::content {

struct NamedPicture {
    std::string name;
    int side = 0;
    int bitsPerPixel = 24;
    std::vector<std::uint8_t> pixels;
};

// Every picture, in the order the resource file lists them.
std::vector<NamedPicture> AnimatorPictures();

}  // namespace kv::content
