#pragma once
// The boxes' look from a folder of pictures (the skin path a box's Init
// takes): the window's face, a button in its plain and pointed-at states, the
// check box empty and ticked, and the frame around a text field. Each is
// stretched over its place by nine slices, so its corners keep their size
// and its edges their thickness. A picture that is missing or does not read
// leaves its place to the flat fill of the look's colours.
#include <memory>
#include <string>

#include "gfx/picturekit/PictureSurface.h"
#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Surface.h"

namespace kv::skin {

// The corner a slice keeps unscaled, at most; smaller pictures keep a third.
inline constexpr int32_t kBoxSliceCorner = 6;

struct BoxPictures {
    std::unique_ptr<gfx::PictureSurface> face, button, buttonPointed, check, checkTicked, field;

    // The pictures of the folder ("face.bmp", "button.bmp",
    // "button_pointed.bmp", "check.bmp", "check_ticked.bmp", "field.bmp");
    // none for an empty path.
    static BoxPictures Load(const std::string& folder);
};

// Draws picture over to in nine slices; false (nothing drawn) without a
// readable picture.
bool DrawNineSlice(const gfx2d::SurfaceView& dst, const gfx2d::Rect& to, const gfx::PictureSurface* picture);

}  // namespace kv::skin
