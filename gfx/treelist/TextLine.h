#pragma once
// One line of text in a box, the way the views draw captions and cells:
// vertically centred, aligned left, centred or right, clipped to the box and
// ended with "..." when it does not fit.
#include <cstdint>
#include <string_view>

#include "gfx/treelist/ColorValue.h"
#include "gfx/treelist/FontDescription.h"
#include "platform/gfx2d/Surface.h"

namespace kv::treelist {

enum class TextAlign : uint8_t { Left, Center, Right };

void DrawTextLine(const gfx2d::SurfaceView& dst, const gfx2d::Rect& box, const FontDescription& font,
                  std::string_view utf8, ColorValue color, TextAlign align = TextAlign::Left, bool ellipsis = true);

// Width of a text in the font, in pixels.
int32_t TextWidth(const FontDescription& font, std::string_view utf8);

}  // namespace kv::treelist
