#pragma once
// The icons of a view: pictures of one size, numbered from 0 in the order
// they were added. Icons of another size are scaled to the list's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::treelist {

class ImageList {
public:
    // Sizes outside 1..256 are a caller's fault and become 16.
    ImageList(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The new icon's index, or -1 when the file gives no picture.
    int32_t Add(const std::string& iconFile);
    // Appends a picture (scaled to the list's size); its index.
    int32_t Add(const gfx2d::SurfaceView& picture);
    // Index -1 removes every icon; false for an index that has none.
    bool Remove(int32_t index);
    int32_t Count() const { return static_cast<int32_t>(icons_.size()); }
    // Draws icon index with its top-left corner at `at`; nothing for an
    // index that has none.
    void Draw(const gfx2d::SurfaceView& dst, gfx2d::Point at, int32_t index, bool faded = false) const;

private:
    int32_t width_;
    int32_t height_;
    std::vector<gfx2d::Surface> icons_;
};

}  // namespace kv::treelist
