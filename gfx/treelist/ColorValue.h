#pragma once
// Colours as the list library's callers give them: red, green and blue
// integers packed into one value (red + 256 x green + 65536 x blue, each taken
// modulo 256), with all bits set for "none".
#include <cstdint>

#include "platform/gfx2d/Surface.h"

namespace kv::treelist {

using ColorValue = uint32_t;
inline constexpr ColorValue kNoColor = 0xFFFFFFFFu;

constexpr ColorValue MakeColorValue(int32_t red, int32_t green, int32_t blue) {
    return (static_cast<uint32_t>(red) & 0xFFu) | ((static_cast<uint32_t>(green) & 0xFFu) << 8) |
           ((static_cast<uint32_t>(blue) & 0xFFu) << 16);
}

// The opaque surface colour of a colour value.
constexpr gfx2d::Color ToSurfaceColor(ColorValue c) { return gfx2d::OpaqueFromBgr(c & 0xFFFFFFu); }

// The desktop colours the views fall back on (window, its text, selection).
inline constexpr ColorValue kWindowColor = MakeColorValue(255, 255, 255);
inline constexpr ColorValue kWindowTextColor = MakeColorValue(0, 0, 0);
inline constexpr ColorValue kHighlightColor = MakeColorValue(51, 153, 255);
inline constexpr ColorValue kHighlightTextColor = MakeColorValue(255, 255, 255);
inline constexpr ColorValue kButtonFaceColor = MakeColorValue(240, 240, 240);
inline constexpr ColorValue kButtonShadowColor = MakeColorValue(160, 160, 160);

}  // namespace kv::treelist
