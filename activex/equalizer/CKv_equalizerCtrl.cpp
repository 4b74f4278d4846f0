/*
 * Connects the host's calls to the renderer and owns both pixel buffers. Resize allocates them and
 * sets ready_, without which sliders cannot be set and presses are ignored. A press or move first
 * changes the renderer's values, then redraws if due, and only then notifies the host, which can
 * therefore read the new values from its callback.
 */
#include "activex/equalizer/CKv_equalizerCtrl.h"

#include <algorithm>
#include <cmath>

namespace kv::equalizer {

CKv_equalizerCtrl::CKv_equalizerCtrl() = default;

void CKv_equalizerCtrl::SetSliderPosition(std::int16_t index, float value) {
    // A NaN fails both comparisons and counts as outside.
    if (!(value >= 0.0f && value <= 1.0f) || !ready_ || index < 0 || index >= sliderCount_) return;
    renderer_.Value(index) = value;
    Redraw();
}

// An invalid index or an unsized control also gives 0, the same as a slider at the bottom.
float CKv_equalizerCtrl::GetSliderPosition(std::int16_t index) {
    if (!ready_ || index < 0 || index >= sliderCount_) return 0.0f;
    return renderer_.Value(index);
}

void CKv_equalizerCtrl::SetColors(std::uint32_t backgroundRgb, std::uint32_t gridRgb, std::uint32_t lineInsideRgb,
                                  std::uint32_t lineOutsideRgb) {
    // Kept in the settings too, so that a later resize keeps them.
    settings_.background = backgroundRgb;
    settings_.grid = gridRgb;
    settings_.lineInside = lineInsideRgb;
    settings_.lineOutside = lineOutsideRgb;
    // Nothing is redrawn here; the new colours appear with the next redraw.
    renderer_.SetColors(backgroundRgb, gridRgb, lineInsideRgb, lineOutsideRgb);
}

void CKv_equalizerCtrl::SetColorsPreset() { SetColors(0x00024D, 0x0009FF, 0xFFD800, 0x40363D); }

// Slider values live in the renderer and survive a resize. The new picture holds zero bytes until
// something calls Redraw.
void CKv_equalizerCtrl::Resize(int cx, int cy) {
    ready_ = false;
    dib_.clear();
    work_.clear();
    width_ = std::max(cx, 0);
    height_ = std::max(cy, 0);
    if (cx <= 0 || cy <= 0) return;
    // About 5 % of the width and 6 % of the height, but at least 8: 200 x 100 gives 10 and 8.
    settings_.marginX = std::max(static_cast<int>(static_cast<float>(cx) * 0.003125f * 16), 8);
    settings_.marginY = std::max(static_cast<int>(static_cast<float>(cy * 0.005f) * 12), 8);
    settings_.originX = 0;
    settings_.originY = 0;
    settings_.width = cx;
    settings_.height = cy;
    const std::size_t workStride = Picture24::StrideFor(2 * cx);
    dib_.assign(Picture24::StrideFor(cx) * static_cast<std::size_t>(cy), 0);
    work_.assign(workStride * 2 * static_cast<std::size_t>(cy), 0);
    // The renderer keeps a view into work_, so this must follow the allocation, and work_ must not
    // be reallocated without another Setup.
    renderer_.Setup(settings_, Picture24{work_, 2 * cx, 2 * cy, workStride});
    ready_ = true;
}

void CKv_equalizerCtrl::Redraw() {
    if (ready_) {
        renderer_.Draw(Picture24{dib_, width_, height_, Picture24::StrideFor(width_)});
        ++redraws_;
    }
    if (!dib_.empty() && present_) present_();
}

void CKv_equalizerCtrl::MouseDown(int x, int y) {
    if (!ready_ || !renderer_.HasInner()) return;
    dragging_ = true;
    renderer_.MouseDown(x, y);
    Redraw();
    Fire();
    // Read after drawing, so the drag's interval counts from the end of the last redraw.
    lastDraw_ = Now();
}

void CKv_equalizerCtrl::MouseMove(int x, int y) {
    if (!dragging_) return;
    renderer_.Drag(x, y);
    // Unsigned subtraction stays correct when the clock wraps. Without a clock the difference is
    // 0, so moves do not redraw while the interval is 50 and the release shows the result.
    if (Now() - lastDraw_ > redrawInterval_) {
        const std::uint32_t t0 = Now();
        Redraw();
        const std::uint32_t t1 = Now();
        // Single-precision weights, summed in double: from 50 with drawings
        // of no time the interval falls 44, 39, 35 ... 0.
        redrawInterval_ = static_cast<std::uint32_t>(static_cast<double>(redrawInterval_) * double{0.9f} +
                                                     static_cast<double>(t1 - t0) * double{0.1f});
        lastDraw_ = Now();
    }
    // Outside the throttle, so the host hears of moves that were not drawn.
    Fire();
}

void CKv_equalizerCtrl::MouseUp(int x, int y) {
    dragging_ = false;
    renderer_.MouseUp(x, y);
    // Not throttled: it shows values from moves that were skipped and removes the highlight.
    Redraw();
}

}  // namespace kv::equalizer
