/*
 * Spans a rectangle between a fixed corner and a moving one. StartFrame sets the borders and arms
 * the frame if the point lies within them; MouseMove does nothing until then. Each move goes
 * through Update, which stops the corner at the borders and rebuilds the bars. HideFrame puts the
 * corners in order, returns them and disarms the frame.
 */
#include "skin/engine/RubberBandFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv::skin {

namespace {
// Mouse positions far off any scene keep their integer arithmetic in range.
int32_t WholePixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}
}  // namespace

void RubberBandFrame::StartFrame(const Start& s, int32_t sceneWidth, int32_t sceneHeight, bool blocked) {
    if (blocked) return;
    left_ = s.lockLeft == -1 ? 0 : s.lockLeft;
    right_ = s.lockRight == -1 ? sceneWidth : s.lockRight;
    top_ = s.lockTop == -1 ? 0 : s.lockTop;
    bottom_ = s.lockBottom == -1 ? sceneHeight : s.lockBottom;
    constHeight_ = s.constHeight == -1 ? 0 : s.constHeight;
    constWidth_ = s.constWidth == -1 ? 0 : s.constWidth;
    // The borders themselves count as inside.
    if (s.x < left_ || s.x > right_ || s.y < top_ || s.y > bottom_) return;
    active_ = true;
    // With only a constant width set, the frame starts at the left border and MouseMove pins its
    // other side at left_ + constWidth_, so just the vertical extent follows the mouse. A constant
    // height works the same way from the top border.
    if (constWidth_ != 0) {
        startX_ = left_, startY_ = s.y;
    } else if (constHeight_ != 0) {
        startX_ = s.x, startY_ = top_;
    } else {
        startX_ = s.x, startY_ = s.y;
    }
}

std::vector<std::string> RubberBandFrame::MouseMove(double x, double y, bool blocked) {
    if (!active_ || blocked) return {};
    int32_t tx = WholePixel(x), ty = WholePixel(y);
    if (constHeight_ != 0) {
        ty = top_ + constHeight_;
    } else if (constWidth_ != 0) {
        tx = left_ + constWidth_;
    }
    return Update(tx, ty);
}

std::vector<std::string> RubberBandFrame::Update(int32_t x, int32_t y) {
    std::vector<std::string> hits;
    // One move can report two hits: with borders from 0 to 100 on both axes, (120, -5) becomes
    // (100, 0) and raises the right and the top event.
    if (x < left_) x = left_, hits.emplace_back("FrameLeftBorderHit");
    if (x > right_) x = right_, hits.emplace_back("FrameRightBorderHit");
    if (y < top_) y = top_, hits.emplace_back("FrameTopBorderHit");
    if (y > bottom_) y = bottom_, hits.emplace_back("FrameBottomBorderHit");
    movingX_ = x, movingY_ = y;
    const int32_t w = std::abs(x - startX_), h = std::abs(y - startY_);
    const int32_t l = std::min(startX_, x), r = std::max(startX_, x);
    const int32_t t = std::min(startY_, y), b = std::max(startY_, y);
    // The right and bottom bars sit one pixel inside the far edge: a drag from x = 10 to 30 has
    // its bars at 10 and 29.
    bars_ = {FrameRect{l, t, 1, h}, FrameRect{l, t, w, 1}, FrameRect{r - 1, t, 1, h}, FrameRect{l, b - 1, w, 1}};
    // Set here and not in StartFrame, so the bars appear with the first move.
    barsVisible_ = true;
    return hits;
}

RubberBandFrame::Result RubberBandFrame::HideFrame() {
    // Each axis is swapped on its own, so a drag from (50, 10) to (20, 40) gives left 20, top 10,
    // right 50, bottom 40.
    if (startX_ > movingX_) std::swap(startX_, movingX_);
    if (startY_ > movingY_) std::swap(startY_, movingY_);
    const Result r{startX_, startY_, movingX_, movingY_};
    active_ = false;
    startX_ = startY_ = 0;
    barsVisible_ = false;
    return r;
}

}  // namespace kv::skin
