/*
 * Keeps a view's icons as 32-bit surfaces of one size and draws them by index. The file form of
 * Add loads a picture and hands it to the surface form, which copies or stretches it and appends
 * the result. Remove closes the gap it leaves, so the indexes of later icons drop by one and
 * numbers kept elsewhere must follow.
 */
#include "gfx/treelist/ImageList.h"

#include "gfx/treelist/ViewPicture.h"
#include "platform/gfx2d/Blit.h"

namespace kv::treelist {

namespace {
constexpr int32_t kMaxIconSide = 256;
constexpr int32_t kDefaultIconSide = 16;
int32_t Side(int32_t v) { return v >= 1 && v <= kMaxIconSide ? v : kDefaultIconSide; }
}  // namespace

ImageList::ImageList(int32_t width, int32_t height) : width_(Side(width)), height_(Side(height)) {}

int32_t ImageList::Add(const std::string& iconFile) {
    const auto picture = LoadViewPicture(iconFile);
    if (!picture) return -1;
    return Add(picture->View());
}

int32_t ImageList::Add(const gfx2d::SurfaceView& picture) {
    if (!picture.Valid()) return -1;
    gfx2d::Surface icon(width_, height_, gfx2d::PixelFormat::Bgra32);
    if (picture.width == width_ && picture.height == height_)
        gfx2d::Blit(icon, gfx2d::Point{}, picture, picture.GetBounds());
    else
        gfx2d::Stretch(icon, icon.View().GetBounds(), picture, picture.GetBounds());
    icons_.push_back(std::move(icon));
    return Count() - 1;
}

bool ImageList::Remove(int32_t index) {
    if (index == -1) {
        icons_.clear();
        return true;
    }
    if (index < 0 || index >= Count()) return false;
    icons_.erase(icons_.begin() + index);
    return true;
}

// An index without an icon draws nothing, so a row may carry -1 for "no icon".
void ImageList::Draw(const gfx2d::SurfaceView& dst, gfx2d::Point at, int32_t index, bool faded) const {
    if (index < 0 || index >= Count()) return;
    DrawOver(dst, at, icons_[static_cast<std::size_t>(index)].View(), faded);
}

}  // namespace kv::treelist
