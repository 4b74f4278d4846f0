/*
 * Reads the picture that Grab has just written to the artefact folder back into 0xRRGGBB pixels; a
 * failed grab or a malformed file gives the untouched Picture.
 */
#include <fstream>
#include <iterator>

#include "shell/core/tests/ProgramDesktop.h"

namespace kv::shell::test {

Picture ProgramDesktop::Screen(const std::string& step) {
    Picture pic;
    if (!Grab(step)) return pic;
    std::ifstream in(fs::path(KV_ARTEFACTS_DIR) / (options_.name + "-" + step + ".ppm"), std::ios::binary);
    std::string magic;
    int32_t w = 0, h = 0, depth = 0;
    in >> magic >> w >> h >> depth;
    // Extraction stops before the single whitespace byte after the depth; left in, it would shift
    // every colour by one byte.
    in.get();
    const std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (magic != "P6" || depth != 255 || w <= 0 || h <= 0 || rgb.size() < size_t(w) * size_t(h) * 3) return pic;
    pic.width = w;
    pic.height = h;
    pic.pixels.resize(size_t(w) * size_t(h));
    // The uint8_t casts stop bytes above 127 from sign-extending where char is signed: FF EF D0
    // gives 0xFFEFD0.
    for (size_t i = 0; i < pic.pixels.size(); ++i)
        pic.pixels[i] = uint32_t(uint8_t(rgb[3 * i])) << 16 | uint32_t(uint8_t(rgb[3 * i + 1])) << 8 |
                        uint32_t(uint8_t(rgb[3 * i + 2]));
    return pic;
}

}  // namespace kv::shell::test
