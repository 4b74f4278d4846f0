#pragma once
// Exports of the window-region library, bound by name by the skin. A window
// is anything that takes a region (the window layer's windows).

#include <cstdint>

#include "platform/gfx2d/RegionTarget.h"

extern "C" {
// 0 written; -1 the bitmap cannot be opened or used; -2 the point file cannot
// be created; -3 it could not be written whole.
int32_t ConvertBmpToRgn(const char* bitmapFile, const char* pointFile);
// 0 applied; -1 the point file cannot be opened or read, or is malformed;
// -2 no region can be made from it (fewer than 2 points); -4 the window
// refuses the region (or there is no window).
int32_t SetRgn(kv::gfx2d::RegionTarget* window, const char* pointFile);
int32_t SetRgnResizedRelatively(kv::gfx2d::RegionTarget* window, const char* pointFile, int32_t dx, int32_t dy);
int32_t SetRgnResizedAbsolutely(kv::gfx2d::RegionTarget* window, const char* pointFile, int32_t width, int32_t height);
// Kept for callers that bind every export; does nothing.
int32_t ConvertBmpToComplexRgn(int32_t, int32_t);
}
