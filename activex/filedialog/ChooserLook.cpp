/*
 * Loads a skin's bitmaps once and paints them into surfaces, either stretched nine-slice or pixel
 * by pixel with a key colour left out. The constructor fills one slot per part and leaves it null
 * when the file does not load. The drawing and measuring methods test that slot first, so a
 * lacking picture comes back as false or 0 and the caller can paint something flat instead.
 */
#include "activex/filedialog/ChooserLook.h"

#include <algorithm>

#include "gfx/picturekit/PictureSurface.h"
#include "platform/gfx2d/Blit.h"

namespace kv::filedialog {

namespace {

// In the order of LookPart, whose value indexes both this table and pictures_; a part added to one
// has to be added to the other at the same place.
constexpr const char* kFiles[kLookParts] = {"frame.bmp", "caption.bmp",     "button.bmp",     "field.bmp",
                                            "list.bmp",  "scrolltrack.bmp", "scrollhead.bmp", "folder.bmp",
                                            "file.bmp",  "parent.bmp"};

}  // namespace

ChooserPictures::ChooserPictures(const std::string& folder) {
    if (folder.empty()) return;
    std::string base = folder;
    if (base.back() != '/') base += '/';
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        auto p = std::make_unique<gfx::PictureSurface>();
        // Kept only when it both loads and is valid, so a non-null slot is enough for the other
        // methods to draw from.
        if (p->LoadFile((base + kFiles[i]).c_str()) && p->IsValid()) pictures_[i] = std::move(p);
    }
}

ChooserPictures::~ChooserPictures() = default;

bool ChooserPictures::Has(LookPart part) const { return pictures_[static_cast<std::size_t>(part)] != nullptr; }

bool ChooserPictures::Draw(LookPart part, const gfx2d::SurfaceView& dst, const gfx2d::Rect& r) const {
    const auto& p = pictures_[static_cast<std::size_t>(part)];
    if (!p) return false;
    DrawNineSlice(dst, r, p->View());
    return true;
}

int ChooserPictures::DrawIcon(LookPart part, const gfx2d::SurfaceView& dst, int x, int y) const {
    const auto& p = pictures_[static_cast<std::size_t>(part)];
    if (!p) return 0;
    const gfx2d::SurfaceView src = p->View();
    for (int sy = 0; sy < src.height; ++sy) {
        if (y + sy < 0 || y + sy >= dst.height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            if (x + sx < 0 || x + sx >= dst.width) continue;
            // The alpha byte is forced to FF because kIconKey has it set: a pixel of 00FF00FF
            // still matches the key, and the pixels that are drawn come out opaque.
            const gfx2d::Color c = src.GetPixel(sx, sy) | 0xFF000000u;
            if (c != kIconKey) dst.SetPixel(x + sx, y + sy, c);
        }
    }
    // The full width even when part of the icon was clipped, so what the caller places after it
    // does not shift at an edge.
    return src.width;
}

int ChooserPictures::PictureWidth(LookPart part) const {
    const auto& p = pictures_[static_cast<std::size_t>(part)];
    return p ? p->View().width : 0;
}

int ChooserPictures::PictureHeight(LookPart part) const {
    const auto& p = pictures_[static_cast<std::size_t>(part)];
    return p ? p->View().height : 0;
}

void DrawNineSlice(const gfx2d::SurfaceView& dst, const gfx2d::Rect& to, const gfx2d::SurfaceView& src) {
    if (!src.Valid() || to.Width() <= 0 || to.Height() <= 0) return;
    const int sw = src.width, sh = src.height;
    // For a 30 by 12 picture over a 100 by 6 target this is min(4, 50, 3) = 3, which keeps
    // opposite corners from overlapping in the target.
    const int corner = std::min({std::min(sw, sh) / 3, to.Width() / 2, to.Height() / 2});
    // Columns and rows of the source and of the target: corner, middle, corner.
    const int sx[4] = {0, corner, sw - corner, sw};
    const int sy[4] = {0, corner, sh - corner, sh};
    const int tx[4] = {to.left, to.left + corner, to.right - corner, to.right};
    const int ty[4] = {to.top, to.top + corner, to.bottom - corner, to.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const gfx2d::Rect from{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            const gfx2d::Rect onto{tx[col], ty[row], tx[col + 1], ty[row + 1]};
            // A picture less than 3 pixels wide or high has corner 0: its outer slices are empty
            // and the middle one alone covers the target.
            if (from.Width() <= 0 || from.Height() <= 0 || onto.Width() <= 0 || onto.Height() <= 0) continue;
            gfx2d::Stretch(dst, onto, src, from);
        }
    }
}

}  // namespace kv::filedialog
