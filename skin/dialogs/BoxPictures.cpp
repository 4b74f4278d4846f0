/*
 * Loads a box's bitmaps from a folder and stretches them over its parts; an absent or unreadable
 * picture stays a null pointer, which the drawing function answers with false so that the caller
 * can paint a flat fill instead.
 */
#include "skin/dialogs/BoxPictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gfx2d/Blit.h"

namespace kv::skin {

namespace {

std::unique_ptr<gfx::PictureSurface> Read(const std::filesystem::path& folder, const char* name) {
    std::error_code ec;
    const std::filesystem::path file = folder / name;
    // With the error_code overload a file that is missing or out of reach gives a plain false
    // instead of an exception.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto picture = std::make_unique<gfx::PictureSurface>();
    if (!picture->LoadFile(file.c_str()) || !picture->IsValid()) return nullptr;
    return picture;
}

}  // namespace

BoxPictures BoxPictures::Load(const std::string& folder) {
    BoxPictures p;
    if (folder.empty()) return p;
    const std::filesystem::path at(folder);
    p.face = Read(at, "face.bmp");
    p.button = Read(at, "button.bmp");
    p.buttonPointed = Read(at, "button_pointed.bmp");
    p.check = Read(at, "check.bmp");
    p.checkTicked = Read(at, "check_ticked.bmp");
    p.field = Read(at, "field.bmp");
    return p;
}

bool DrawNineSlice(const gfx2d::SurfaceView& dst, const gfx2d::Rect& to, const gfx::PictureSurface* picture) {
    if (picture == nullptr || !picture->IsValid() || to.empty()) return false;
    const gfx2d::SurfaceView& src = picture->View();
    const int32_t sw = src.width, sh = src.height;
    // The corners: never more than a third of the picture or half the place.
    const int32_t cx = std::min({kBoxSliceCorner, sw / 3, to.Width() / 2});
    const int32_t cy = std::min({kBoxSliceCorner, sh / 3, to.Height() / 2});
    // Cut points along each axis. A picture 12 wide over a place 40 wide has cx = min(6, 4, 20) =
    // 4: the picture is cut at 0, 4, 8, 12 and the place at 0, 4, 36, 40, so only the middle
    // column stretches sideways.
    const int32_t sxs[4] = {0, cx, sw - cx, sw}, sys[4] = {0, cy, sh - cy, sh};
    const int32_t dxs[4] = {to.left, to.left + cx, to.right - cx, to.right};
    const int32_t dys[4] = {to.top, to.top + cy, to.bottom - cy, to.bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const gfx2d::Rect from{sxs[col], sys[row], sxs[col + 1], sys[row + 1]};
            const gfx2d::Rect into{dxs[col], dys[row], dxs[col + 1], dys[row + 1]};
            // Under 3 pixels of picture or 2 of place the corner size is 0; those slices are empty
            // and the middle one covers their share.
            if (!from.empty() && !into.empty()) gfx2d::Stretch(dst, into, src, from);
        }
    return true;
}

}  // namespace kv::skin
