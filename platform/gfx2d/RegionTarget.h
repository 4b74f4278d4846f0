#pragma once
// Something that takes a shape: a window that shows only the pixels of a
// region. The window layer's windows implement it; libraries that compute
// shapes (window regions from mask bitmaps) hand their regions to it.

#include "platform/gfx2d/Region.h"

namespace kv::gfx2d {

class RegionTarget {
public:
    virtual ~RegionTarget() = default;
    // Takes over the region, in the target's own pixel coordinates; false
    // when the target refuses it (the region is then dropped).
    virtual bool ApplyRegion(Region region, bool redraw) = 0;
    // The part of the target's coordinates where a region matters (a
    // window's own area, say); shapes are computed only there.
    virtual Rect RegionLimit() const { return Region::kCoordinateLimit; }
};

}  // namespace kv::gfx2d
