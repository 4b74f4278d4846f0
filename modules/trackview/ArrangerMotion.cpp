// What moves the arranger's view by itself from frame to frame: scrolling at
// the window's edges while something is dragged, and the periodic re-read of
// the look's pictures.
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/ViewPlayer.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

// How far to push on one axis for a pointer at p of a window length long:
// inside the border margin (or past the edge) the push grows with the square
// of how deep the pointer is in the margin, scaled by the frame time, so the
// speed does not hang on the frame rate. Negative towards the start.
float EdgePush(int32_t p, int32_t length, float border, float frameTime, float factor) {
    const float margin = float(length) * border;
    if (margin <= 0.0f) return 0.0f;
    const float speed = frameTime * 50.0f * factor;
    if (float(p) < margin) {
        const float t = (margin - float(p)) / margin;
        return -t * t * speed;
    }
    if (float(p) > float(length) - margin) {
        const float t = (margin - float(length - p)) / margin;
        return t * t * speed;
    }
    return 0.0f;
}

}  // namespace

void CArrangerWindow::EdgeScroll() {
    const bool band = area_.rubberBandActive, drag = area_.dragging;
    if (module_.Settings().archive || (!band && !drag) || width_ <= 0 || height_ <= 0) {
        return;
    }
    const float border = module_.Look().scrollBorder, frameTime = area_.frameTimer.FrameTime();
    const float factor = drag ? kDragScrollFactor : kBandScrollFactor;
    const bool following = module_.Player().Following() && module_.Settings().centerPlayline;
    // A wide window scrolls along time only.
    const bool vertical = module_.Settings().autoScrollY && float(width_) / float(height_) < 2.0f;
    const bool horizontal = module_.Settings().autoScrollX && !following;
    const float dx = horizontal ? EdgePush(pointerX_, width_, border, frameTime, factor) : 0.0f;
    const float dy = vertical ? EdgePush(pointerY_, height_, border, frameTime, factor) : 0.0f;
    if (vertical && dy == 0.0f && lastPushY_ != 0) {
        // The pointer left the top or bottom margin: the rows come to rest on
        // the track grid at once, not only when the drag ends.
        camera_.SnapAxis(1, lastPushY_);
        lastPushY_ = 0;
    }
    if (dx == 0.0f && dy == 0.0f) return;
    const float left = camera_.Left(), top = camera_.Top();
    camera_.Push(dx, dy);
    if (camera_.Left() == left && camera_.Top() == top) return;
    NoteEdgePush(camera_.Left() - left, camera_.Top() - top);
    // What is dragged stays under the pointer while the song moves below it.
    const CPointF p = ToWorld(float(pointerX_), float(pointerY_));
    area_.OnMouseMoveAt(p.x, p.y, area_.lastModifiers);
}

void CArrangerWindow::RefreshTexturesWhenDue() {
    const uint32_t now = TickCount();
    if (!refreshTimerStarted_) {
        refreshStart_ = now;
        refreshTimerStarted_ = true;
        return;
    }
    // A fly-in would stutter at the re-read: it waits for the fly-in's end.
    if (now - refreshStart_ <= kTextureRefreshMs || module_.Look().transitionRunning) return;
    refreshStart_ = now;
    RefreshTextures();
}

}  // namespace kv::trackview
