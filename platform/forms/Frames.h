#pragma once
// Lines the controls draw around their parts: a plain outline, and the dotted
// mark that shows which control has the keys.
#include "platform/gfx2d/Surface.h"

namespace kv::forms {

// The grey of outlines, pressed faces and disabled text.
inline constexpr gfx2d::Color kShade = 0xFF808080;

// One pixel inside r on every side.
void Outline(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, gfx2d::Color c);
// Every other pixel of r's outline.
void FocusMark(const gfx2d::SurfaceView& s, const gfx2d::Rect& r, gfx2d::Color c);

}  // namespace kv::forms
