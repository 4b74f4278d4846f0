#pragma once
// A handle on an edge of its parent: resting on it shows a resize cursor, a
// press starts a drag that resizes the parent within the bounds it states
// and on its snapping steps, and the release tells the parent which edges
// changed. Clips with grips own one on the left and one on the right edge.
#include <cstdint>

#include "modules/trackview/framework/ScreenObj.h"

namespace kv::trackview {

class CEdgeHandle : public CScreenObj {
public:
    explicit CEdgeHandle(int32_t edgeMask = kEdgeX0) : edges(edgeMask) {}

    void OnMouseEnter(float x, float y) override;
    void OnMouseLeave() override;
    void OnMove(float dx, float dy) override;
    bool OnLeftDown(float x, float y) override;
    void OnLeftUp(float x, float y) override;
    void OnMouseMove(float x, float y) override;
    bool StartsRubberBand() override { return false; }

    int32_t edges;
    bool dragging = false;

    // The bounds and rectangle of the parent at the latest press (one drag
    // at a time, so they are shared).
    static CRectF dragLower, dragUpper, dragStartRect;
};

}  // namespace kv::trackview
