/*
 * Keeps a selection as two frame positions and shows it by inverting a band of pixels on the
 * view's surface. Mouse columns become frames through one callback, and frames become columns
 * again through another when the band is drawn. Inverting twice restores a pixel, so highlight_
 * must match what is on the surface.
 */
#include "activex/waveeditor/view/SelectionTracker.h"

#include <algorithm>
#include <cstdlib>

namespace kv::waveview {

void CSelectionTracker::SetCallbacks(ToFrame toFrame, ToPixel toPixel, Changed changed) {
    toFrame_ = std::move(toFrame);
    toPixel_ = std::move(toPixel);
    changed_ = std::move(changed);
}

void CSelectionTracker::OnResize(const gfx::PixelSurface& surface) {
    surface_ = surface;
    client_ = surface.IsAttached() ? gfx::Rect{0, 0, surface.GetWidth() - 1, surface.GetHeight() - 1} : Empty();
    highlight_ = Empty();
}

void CSelectionTracker::StartAt(int32_t x, bool redraw) {
    start_ = end_ = FrameOf(x);
    if (redraw) UpdateHighlight(true);
    Notify();
}

// With a selection of 100..200, frame 180 gives 100..180, while 120 makes 200 the anchor and
// stores start 200, end 120.
void CSelectionTracker::ExtendTo(int32_t x, bool redraw) {
    const std::int64_t c = FrameOf(x);
    // The farther end is the anchor; on a tie the start stays.
    const std::int64_t anchor = std::llabs(c - end_) > std::llabs(c - start_) ? end_ : start_;
    start_ = anchor;
    end_ = c;
    Notify();
    if (redraw) UpdateHighlight(true);
}

void CSelectionTracker::DragTo(int32_t x, bool redraw) {
    end_ = FrameOf(x);
    if (redraw) UpdateHighlight(true);
    Notify();
}

void CSelectionTracker::SetRange(std::int64_t a, std::int64_t b, bool notify) {
    start_ = a;
    end_ = b;
    if (notify) Notify();
}

void CSelectionTracker::Ordered(std::int64_t& lo, std::int64_t& hi) const {
    lo = std::min(start_, end_);
    hi = std::max(start_, end_);
}

void CSelectionTracker::Invert(const gfx::Rect& r) const {
    if (!surface_.IsAttached()) return;
    const gfx::Rect a = r.Intersect(client_);
    if (a.IsEmpty()) return;
    surface_.XorRect(a, invertMask_);
}

int32_t CSelectionTracker::UpdateHighlight(bool incremental) {
    const int32_t b = toPixel_ ? toPixel_(start_) : 0;
    const int32_t c = toPixel_ ? toPixel_(end_) : 0;
    if (!enabled_) return std::max(b, c);
    const gfx::Rect next{std::min(b, c), client_.top, std::max(b, c), client_.bottom};
    const gfx::Rect& old = highlight_;
    // The old band is not taken off here, so its pixels must already have been repainted.
    if (!incremental) {
        Invert(next);
    } else {
        const bool overlap = !old.IsEmpty() && !old.Intersect(next).IsEmpty();
        if (overlap && old.left == next.left) {
            // Growing from 10..20 to 10..25 inverts only 21..25, and shrinking back inverts the
            // same strip again.
            if (old.right != next.right)
                Invert(gfx::Rect{std::min(old.right, next.right) + 1, next.top, std::max(old.right, next.right),
                                 next.bottom});
        } else if (overlap && old.right == next.right) {
            if (old.left != next.left)
                Invert(
                    gfx::Rect{std::min(old.left, next.left), next.top, std::max(old.left, next.left) - 1, next.bottom});
        } else {
            Invert(old);
            Invert(next);
        }
    }
    // Must come last, because old refers to highlight_ itself.
    highlight_ = next;
    return std::max(b, c);
}

}  // namespace kv::waveview
