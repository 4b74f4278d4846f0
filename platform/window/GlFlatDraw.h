#pragma once
// The GL state both the compositor and module windows draw their flat,
// textured quads with. Keeping one state matters beyond tidiness: a software
// driver builds a program for each kind of drawing it meets.

namespace kv::window {

// Coordinates run from (0, 0) to (right, top); no depth, blending, lighting
// or alpha test; 2D textures replace the colour. The viewport is the caller's.
void BeginFlatTexturedDraw(double right, double top);

}  // namespace kv::window
