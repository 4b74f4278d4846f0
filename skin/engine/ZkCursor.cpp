/*
 * Turns the engine's cursor state into a single call on the window layer, either a stock cursor or
 * a picture built pixel by pixel.
 */
#include "skin/engine/ZkCursor.h"

namespace kv::skin {

void ShowCursorOnLayer(window::WindowLayer& layer, const CursorState& state) {
    if (state.shape == CursorShape::Hourglass) {
        layer.SetCursor(window::CursorKind::Wait);
        return;
    }
    // A custom shape without a picture also ends at the arrow, so the dereference below never
    // meets null.
    if (state.shape != CursorShape::Custom || state.picture == nullptr) {
        layer.SetCursor(window::CursorKind::Arrow);
        return;
    }
    const CursorPicture& pic = *state.picture;
    gfx2d::Surface s(CursorPicture::kSize, CursorPicture::kSize, gfx2d::PixelFormat::Bgra32);
    for (int32_t y = 0; y < CursorPicture::kSize; ++y)
        for (int32_t x = 0; x < CursorPicture::kSize; ++x) {
            // Rows come first in the array; a pixel neither Black nor White gets alpha 0.
            const CursorPicture::Pixel p = pic.pixels[size_t(y)][size_t(x)];
            s.View().SetPixel(x, y,
                              p == CursorPicture::Pixel::Black   ? 0xFF000000u
                              : p == CursorPicture::Pixel::White ? 0xFFFFFFFFu
                                                                 : 0x00000000u);
        }
    layer.SetCursorPicture(s.View(), gfx2d::Point{pic.hotX, pic.hotY});
}

}  // namespace kv::skin
