#pragma once
// A view anchor keeps its parent at a fixed distance from the visible
// rectangle's lower corner; the shaded pane draws a translucent textured
// rectangle with an outline over the scene (the rubber band); the border
// frame draws a glowing border as four textured strips.
#include <cstdint>

#include "modules/trackview/framework/ScreenObj.h"
#include "modules/trackview/framework/SurfaceMesh.h"

namespace kv::trackview {

class CViewAnchor : public CScreenObj {
public:
    bool Intersects(const CRectF&) const override { return true; }
    void OnMove(float dx, float dy) override;
    void UpdateVisible(const CRectF& clip) override;
    void SetFollowAxes(bool alongX, bool alongY) { followAxes = int16_t((alongX ? 1 : 0) + (alongY ? 2 : 0)); }

    int16_t followAxes = 3;
};

class CShadedPane : public CScreenObj {
public:
    CShadedPane();
    bool Intersects(const CRectF&) const override { return true; }
    // Draws over the scene without depth testing and puts the GL state it
    // touched back as it was.
    void DrawSelf() override;
    void SetPaneRect(const CRectF& r) { paneRect = r; }
    void SetOutline(bool show, float r, float g, float b, float a);
    void SetLook(uint32_t texture, float r, float g, float b, float alpha, float s0, float s1, float t0, float t1);

    bool showOutline = true;
    CRectF paneRect;
    float depth = 0;
    CWavyPlaneXY surface;
};

class CBorderFrame {
public:
    void SetFrameRect(const CRectF& r) { frameRect = r; }
    // widths: the strips along x0 (0..w0), y0 (0..w1), x1 (w2..1) and y1
    // (w3..1) as fractions of the frame.
    void Draw(const float widths[4], const float colour[3]);

    uint32_t texture = 0;
    CRectF frameRect;
};

}  // namespace kv::trackview
