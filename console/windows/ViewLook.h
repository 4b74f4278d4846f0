#pragma once
// Colours and the font the console's windows draw with, and the wheel notch
// their views scroll by.
#include <cstdint>

#include "console/ConsoleRecords.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/FontLibrary.h"

namespace kv::console {

using gfx2d::Rect;

// An ecColor (red in the low byte) as the window layer's opaque colour.
constexpr gfx2d::Color LayerColour(ecColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The classic dialog font; the font library maps it to its metric twin.
inline window::FontSpec ConsoleFont() { return window::FontSpec{"MS Sans Serif", 8}; }

// The wheel delta of one notch.
inline constexpr int32_t kWheelNotch = 120;

}  // namespace kv::console
