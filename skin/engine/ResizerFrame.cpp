/*
 * Follows a resize drag in plain numbers, without touching a window. Start records the rectangle
 * and the cursor, Move rebuilds the bars from that record plus the cursor's total travel, and
 * Apply reads the final size back from the bars. Because each pass starts from the record,
 * rounding or skipped passes do not add up.
 */
#include "skin/engine/ResizerFrame.h"

#include <algorithm>
#include <cmath>

namespace kv::skin {

namespace {

std::array<FrameRect, 4> EdgeBars(int32_t l, int32_t t, int32_t w, int32_t h) {
    return {FrameRect{l, t, 1, h}, FrameRect{l, t, w, 1}, FrameRect{l + w - 1, t, 1, h}, FrameRect{l, t + h - 1, w, 1}};
}

// With a floor of 320, a start of 1000 may shrink to 500, one of 400 to 320, and one of 200 not at
// all.
int32_t MinimumSide(int32_t start, int32_t floor) { return std::min(start, std::max((start + 1) / 2, floor)); }

}  // namespace

void ResizerFrame::Start(const FrameRect& background, int32_t cursorX, int32_t cursorY) {
    start_ = background;
    cursorX_ = cursorX, cursorY_ = cursorY;
    bars_ = EdgeBars(background.left, background.top, background.width, background.height);
}

void ResizerFrame::Move(int32_t cursorX, int32_t cursorY) {
    // Back at the start, the frame stays where the last pass left it.
    if (cursorX == cursorX_ && cursorY == cursorY_) return;
    // Summed in 64 bits, so extreme cursor positions cannot overflow before the range test below.
    const int64_t w = int64_t(start_.width) + cursorX - cursorX_;
    const int64_t h = int64_t(start_.height) + cursorY - cursorY_;
    if (w >= 2 && h >= 2 && w <= INT32_MAX && h <= INT32_MAX) {
        bars_ = EdgeBars(start_.left, start_.top, int32_t(w), int32_t(h));
        return;
    }
    // These names refer to the bars themselves. Only the collapsed side is rewritten here; the
    // other direction keeps the size of the last pass.
    auto& [left, top, right, bottom] = bars_;
    if (w <= 1) {
        right.left = left.left + 1;
        top.width = bottom.width = 1;
    }
    if (h <= 1) {
        bottom.top = top.top + 1;
        left.height = right.height = 1;
    }
}

ResizerFrame::Applied ResizerFrame::Apply() const {
    Applied a;
    // The top bar's width and the left bar's height are the frame's size.
    const int32_t w = std::max(bars_[1].width, MinimumSide(start_.width, 320));
    const int32_t h = std::max(bars_[0].height, MinimumSide(start_.height, 240));
    // A start side of zero keeps the factor at 1 and avoids a division by zero.
    if (start_.width > 0) a.fx = double(w) / start_.width;
    if (start_.height > 0) a.fy = double(h) / start_.height;
    a.background = FrameRect{bars_[0].left, bars_[0].top, start_.width > 0 ? w : start_.width,
                             start_.height > 0 ? h : start_.height};
    return a;
}

int32_t ResizerFrame::Scale(int32_t value, double factor) {
    const double v = double(value) * factor;
    // Tested before the cast, as converting a double outside the int32_t range is undefined.
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483647.0) return value;
    return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace kv::skin
