#include "skin/engine/IntroPicture.h"

#include "platform/gfx2d/Blit.h"

namespace kv::skin {

int32_t CentredOffset(int32_t outer, int32_t inner) {
    const int64_t twice = int64_t{outer} - inner;
    // Floor of the half, then up when the remainder is a half and the floor is odd.
    int64_t half = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
    if ((twice & 1) != 0 && (half & 1) != 0) ++half;
    return static_cast<int32_t>(half);
}

void DimWithCheckerboard(const gfx2d::SurfaceView& screen) {
    if (!screen.Valid()) return;
    const int32_t bpp = screen.Bpp();
    for (int32_t y = 0; y < screen.height; ++y) {
        // Row pattern 0xAA (bits 7, 5, 3, 1 set: pixels 0, 2, 4, 6 kept) on
        // even rows, 0x55 on odd ones: the kept pixels are those where x + y
        // is even.
        uint8_t* row = screen.GetRow(y);
        for (int32_t x = (y + 1) % 2; x < screen.width; x += 2) {
            uint8_t* p = row + static_cast<ptrdiff_t>(x) * bpp;
            p[0] = p[1] = p[2] = 0;
        }
    }
}

void CutInLogo(const gfx2d::SurfaceView& screen, const gfx2d::SurfaceView& mask, const gfx2d::SurfaceView& logo) {
    if (!screen.Valid()) return;
    if (mask.Valid()) {
        const gfx2d::Point at{CentredOffset(screen.width, mask.width), CentredOffset(screen.height, mask.height)};
        gfx2d::Blit(screen, at, mask, mask.GetBounds(), gfx2d::RasterOp::And);
    }
    if (logo.Valid()) {
        const gfx2d::Point at{CentredOffset(screen.width, logo.width), CentredOffset(screen.height, logo.height)};
        gfx2d::Blit(screen, at, logo, logo.GetBounds(), gfx2d::RasterOp::Or);
    }
}

}  // namespace kv::skin
