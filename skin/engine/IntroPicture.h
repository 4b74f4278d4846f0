#pragma once
// The picture the start-up shows while the scenes are built behind it: the
// screen as it was, half darkened by a one-pixel checkerboard, with the logo
// cut into its middle by a mask.
#include <cstdint>

#include "platform/gfx2d/Surface.h"

namespace kv::skin {

// Where a picture of size `inner` sits centred on `outer`: half the
// difference, halves rounded to the even neighbour (negative when the
// picture is the larger, which the copies clip).
int32_t CentredOffset(int32_t outer, int32_t inner);

// Turns every pixel under a 0 bit of the 8 x 8 checkerboard (rows alternating
// 0xAA and 0x55, the board anchored at the surface's top-left corner) black
// and leaves the others.
void DimWithCheckerboard(const gfx2d::SurfaceView& screen);

// The mask (black where the logo goes, white around) ANDed and then the logo
// (on black) ORed into the screen, each centred by its own size and clipped.
void CutInLogo(const gfx2d::SurfaceView& screen, const gfx2d::SurfaceView& mask, const gfx2d::SurfaceView& logo);

}  // namespace kv::skin
