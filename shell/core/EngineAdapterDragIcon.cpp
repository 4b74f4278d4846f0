// The drag icon: a window of its own above every other, which the pointer
// passes through, so that the window under the drag still gets the release.
#include <cstdint>
#include <vector>

#include "shell/core/EngineAdapter.h"

namespace kv::shell {

void EngineAdapter::ShowDragIcon(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t x,
                                 int32_t y) {
    HideDragIcon();
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return;
    dragIcon_ = layer_.Create(window::kNoWindow, gfx2d::Rect::FromSize(x, y, width, height), "DragIcon");
    // A pop-up takes no focus from the window the drag started in.
    layer_.SetKind(dragIcon_, window::WindowKind::Popup);
    layer_.SetAlwaysOnTop(dragIcon_, true);
    layer_.SetInputTransparent(dragIcon_, true);
    const gfx2d::SurfaceView s = layer_.GetSurface(dragIcon_);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            s.SetPixel(column, row, 0xFF000000u | pixels[size_t(row) * size_t(width) + size_t(column)]);
    layer_.Invalidate(dragIcon_);
    layer_.Show(dragIcon_, true);
    layer_.Raise(dragIcon_);
}

void EngineAdapter::MoveDragIcon(int32_t x, int32_t y) {
    if (dragIcon_ == window::kNoWindow || !layer_.Exists(dragIcon_)) return;
    const gfx2d::Rect r = layer_.GetRect(dragIcon_);
    layer_.SetRect(dragIcon_, gfx2d::Rect::FromSize(x, y, r.Width(), r.Height()));
}

void EngineAdapter::HideDragIcon() {
    if (dragIcon_ != window::kNoWindow && layer_.Exists(dragIcon_)) layer_.Destroy(dragIcon_);
    dragIcon_ = window::kNoWindow;
}

}  // namespace kv::shell
