/*
 * Paints a composition's items in list order into one 32-bit surface, later items over earlier
 * ones, copying pixels without blending.
 */
#include "platform/window/Compositor.h"

#include <cstring>

#include "platform/gfx2d/Blit.h"

namespace kv::window {

void SoftwareCompositor::Compose(const Composition& c, gfx2d::Surface& out) {
    // A surface that already fits is reused with its old pixels, and the items are painted over
    // them.
    if (out.Width() != c.width || out.Height() != c.height || out.Format() != gfx2d::PixelFormat::Bgra32)
        out = gfx2d::Surface(c.width, c.height, gfx2d::PixelFormat::Bgra32);
    if (out.empty()) return;
    const gfx2d::SurfaceView dst = out.View();
    for (const CompositionItem& item : c.items) {
        const Rect clip = item.clip.Intersect(dst.GetBounds());
        if (clip.empty()) continue;
        if (item.gl != nullptr || item.surface == nullptr || item.surface->empty()) {
            if (item.gl != nullptr) gfx2d::Fill(dst, clip, kGlPlaceholder);
            continue;
        }
        const gfx2d::SurfaceView& src = item.surface->View();
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            const int32_t sy = y - item.dest.top;
            if (sy < 0 || sy >= src.height) continue;
            uint32_t* drow = reinterpret_cast<uint32_t*>(dst.GetRow(y));
            const uint32_t* srow = reinterpret_cast<const uint32_t*>(src.GetRow(sy));
            int32_t x0 = clip.left, x1 = clip.right;
            if (item.shape == nullptr) {
                // A window at 10 clipped from 15 is read from its column 5. The count is also held
                // to the source width, for a surface narrower than the clip.
                const int32_t sx0 = x0 - item.dest.left;
                const int32_t n = std::min(x1 - x0, src.width - sx0);
                if (sx0 >= 0 && n > 0) std::memcpy(drow + x0, srow + sx0, size_t(n) * 4);
                continue;
            }
            for (int32_t x = x0; x < x1; ++x) {
                const int32_t sx = x - item.dest.left;
                // The shape is tested in window-local pixels; where it is unset, the items painted
                // before stay visible.
                if (sx >= 0 && sx < src.width && item.shape->Test(sx, sy)) drow[x] = srow[sx];
            }
        }
    }
}

}  // namespace kv::window
