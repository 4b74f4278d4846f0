/*
 * A press copies the parent's bounds and rectangle into the static drag fields, and each move then
 * turns the pointer position into one edge coordinate, limited first and snapped second, and
 * passes it to the parent's SetRect. The release hands OnEdgesDragged the rectangle from the
 * press, so the parent can compare before and after. Without a parent each handler does nothing.
 */
#include "modules/trackview/arrange/EdgeHandle.h"

#include <algorithm>
#include <cmath>

namespace kv::trackview {
namespace {

float Limit(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Halves round away from zero: with step 0.25, 0.375 becomes 0.5 and -0.375 becomes -0.5. The
// negated test also lets a NaN step return v unchanged.
float SnapTo(float v, float step) {
    if (!(step > 0)) return v;
    const float q = v / step;
    return (q >= 0 ? std::floor(q + 0.5f) : std::ceil(q - 0.5f)) * step;
}

}  // namespace

CRectF CEdgeHandle::dragLower;
CRectF CEdgeHandle::dragUpper;
CRectF CEdgeHandle::dragStartRect;

void CEdgeHandle::OnMouseEnter(float, float) {
    if (!parent) return;
    // The window's resize cursors: left-right for an x edge, up-down for a
    // y edge.
    if (edges & (kEdgeX0 | kEdgeX1))
        SendEvent("ChangeCursor", "", 6, 0, 0, 0, 0);
    else if (edges & (kEdgeY0 | kEdgeY1))
        SendEvent("ChangeCursor", "", 5, 0, 0, 0, 0);
}

void CEdgeHandle::OnMouseLeave() {
    if (parent) SendEvent("ChangeCursor", "", 0, 0, 0, 0, 0);
}

void CEdgeHandle::OnMove(float, float) {
    if (!parent) return;
    // The width is taken before either side moves, so the handle keeps its size while it follows
    // the parent's edge.
    const float w = rect.x1 - rect.x0;
    if (edges & kEdgeX0) {
        rect.x0 = parent->rect.x0;
        rect.x1 = rect.x0 + w;
    } else if (edges & kEdgeX1) {
        rect.x1 = parent->rect.x1;
        rect.x0 = rect.x1 - w;
    }
}

bool CEdgeHandle::OnLeftDown(float, float) {
    if (!parent) return false;
    dragging = true;
    dragLower = parent->GetLowerBounds();
    dragUpper = parent->GetUpperBounds();
    dragStartRect = parent->rect;
    return true;
}

void CEdgeHandle::OnMouseMove(float x, float y) {
    if (!parent || !dragging) return;
    const CRectF steps = parent->GetSnapSteps();
    CRectF r = parent->rect;
    bool applied = false;
    if (edges & kEdgeX0) {
        r.x0 = SnapTo(Limit(x, dragLower.x0, dragUpper.x0), steps.x0);
        applied = true;
    } else if (edges & kEdgeX1) {
        r.x1 = SnapTo(Limit(x, dragLower.x1, dragUpper.x1), steps.x1);
        applied = true;
    }
    if (applied) parent->SetRect(r, edges);
    applied = false;
    // Read again, so that the y edge is applied to what the parent made of the x change and not to
    // the older copy.
    r = parent->rect;
    if (edges & kEdgeY0) {
        r.y0 = SnapTo(Limit(y, dragLower.y0, dragUpper.y0), steps.y0);
        applied = true;
    } else if (edges & kEdgeY1) {
        r.y1 = SnapTo(Limit(y, dragLower.y1, dragUpper.y1), steps.y1);
        applied = true;
    }
    if (applied) parent->SetRect(r, edges);
}

void CEdgeHandle::OnLeftUp(float, float) {
    if (!parent || !dragging) return;
    dragging = false;
    parent->OnEdgesDragged(edges, dragStartRect);
}

}  // namespace kv::trackview
