/*
 * Paints rectangles, outlines, straight lines and pixels by reducing them to solid fills of
 * inclusive rectangles in target coordinates. The public methods clip in the context's
 * coordinates, move by its origin and cut to the target's bounds before FillTarget makes the fill
 * half-open. LineTo and SetPixel also carry the current position from call to call.
 */
#include "gfx/picturekit/Brush.h"

#include <algorithm>
#include <utility>

#include "platform/gfx2d/Blit.h"

namespace kv::gfx {
namespace {

Rect TargetBounds(const DrawContext& context) {
    return Rect::OfSize(0, 0, context.target->GetSize().x, context.target->GetSize().y);
}

bool CanDraw(const DrawContext& context) { return context.target != nullptr && context.target->HasDrawablePixels(); }

}  // namespace

void Brush::FillTarget(const DrawContext& context, const Rect& targetArea) const {
    if (!targetArea.IsEmpty()) gfx2d::Fill(context.target->View(), targetArea.ToHalfOpen(), style_.Argb());
}

void Brush::FillRect(const DrawContext& context, const Rect& rect) const {
    if (style_.usePicture) {
        // A picture style without a picture draws nothing; it does not fall back to the colour.
        if (style_.picture != nullptr) style_.picture->TileRect(context, style_.offset, rect);
        return;
    }
    if (!CanDraw(context)) return;
    FillTarget(context, rect.Intersect(context.clip).Offset(context.origin).Intersect(TargetBounds(context)));
}

void Brush::FrameRect(const DrawContext& context, const Rect& rect) const {
    if (!CanDraw(context)) return;
    // Crossed corners are put in order first, since an inclusive rectangle with right < left would
    // count as empty.
    Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
           std::max(rect.top, rect.bottom)};
    r = r.Offset(context.origin);
    const Rect a = context.clip.Offset(context.origin).Intersect(TargetBounds(context));
    if (a.IsEmpty()) return;
    // Edges are tested before clamping, so clipping never creates a false border: with a from 0 to
    // 99 and r from -5 to 50 across, the left edge is left out and the top runs from 0 to 50. If r
    // lies wholly to one side, x0 > x1 and FillTarget skips the empty strip.
    const bool topIn = r.top >= a.top && r.top <= a.bottom;
    const bool bottomIn = r.bottom >= a.top && r.bottom <= a.bottom;
    const bool leftIn = r.left >= a.left && r.left <= a.right;
    const bool rightIn = r.right >= a.left && r.right <= a.right;
    const int32_t x0 = std::max(r.left, a.left), x1 = std::min(r.right, a.right);
    const int32_t y0 = std::max(r.top, a.top), y1 = std::min(r.bottom, a.bottom);
    if (topIn) FillTarget(context, Rect{x0, r.top, x1, r.top});
    if (bottomIn) FillTarget(context, Rect{x0, r.bottom, x1, r.bottom});
    if (leftIn) FillTarget(context, Rect{r.left, y0, r.left, y1});
    if (rightIn) FillTarget(context, Rect{r.right, y0, r.right, y1});
}

void Brush::LineTo(const DrawContext& context, Point point) {
    if (point == position_) {
        SetPixel(context, point);
        return;
    }
    const Point from = position_;
    // The position moves before the checks below, so a diagonal or a missing target still sets the
    // start of the next line. Both end points are painted.
    position_ = point;
    if (from.x != point.x && from.y != point.y) return;
    if (!CanDraw(context)) return;
    const Rect line{std::min(from.x, point.x), std::min(from.y, point.y), std::max(from.x, point.x),
                    std::max(from.y, point.y)};
    FillTarget(context, line.Intersect(context.clip).Offset(context.origin).Intersect(TargetBounds(context)));
}

void Brush::SetPixel(const DrawContext& context, Point point) {
    position_ = point;
    if (!CanDraw(context) || !context.clip.Contains(point)) return;
    const Point at{point.x + context.origin.x, point.y + context.origin.y};
    if (TargetBounds(context).Contains(at)) FillTarget(context, Rect{at.x, at.y, at.x, at.y});
}

}  // namespace kv::gfx
