#pragma once
// One paint source of text and brushes: a colour, or a picture tiled from an
// offset.

#include <cstdint>

#include "gfx/picturekit/KitGeometry.h"

namespace kv::gfx {

class Picture;

struct PaintStyle {
    uint8_t red = 0, green = 0, blue = 0;
    const Picture* picture = nullptr;  // not owned; shared by copies
    bool usePicture = false;
    Point offset;

    static PaintStyle OfRgb(uint32_t rgb) {
        PaintStyle s;
        s.red = uint8_t(rgb >> 16);
        s.green = uint8_t(rgb >> 8);
        s.blue = uint8_t(rgb);
        return s;
    }
    // The colour as the drawing ground writes it (0xAARRGGBB).
    uint32_t Argb() const { return 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
};

}  // namespace kv::gfx
