#pragma once
// A screen object showing one line of texture-font text on a coloured
// rectangle fitted around it. Drawing goes through a replaceable callback.
#include <functional>

#include "modules/trackview/framework/Pane.h"
#include "modules/trackview/framework/ScreenObj.h"
#include "modules/trackview/framework/TextQuads.h"

namespace kv::trackview {

class CLabelPanel : public CScreenObj {
public:
    CLabelPanel();

    bool OnCreate() override;
    void OnMove(float dx, float dy) override;
    void DrawSelf() override;

    void SetText(const char* text, const CGlyphQuadTable& table);
    void FitToText();
    // Pads the rectangle (not the background): a line heights left and
    // right, the fraction a of the height above and below.
    void PadByLineHeight(float a);
    static void DrawPanel(CLabelPanel& label);

    CQuadRect background{0};
    CVec3 jitterOffset;
    float jitterAmount = 1.0f;
    std::function<void(CLabelPanel&)> drawCallback = &CLabelPanel::DrawPanel;
    float margin = 0.2f;
    CTextLine textLine;

private:
    void ShiftText(CVec3 d);
};

// A label that a view anchor keeps in place while the view scrolls.
class CAnchoredLabel : public CLabelPanel {
public:
    // The anchor leaves the child list before it goes: the tree never sees
    // a destroyed member.
    ~CAnchoredLabel() override { RemoveChild(&anchor); }
    bool OnCreate() override;
    void MoveAnchorTo(float x, float y) { anchor.MoveTo(x, y); }

    CViewAnchor anchor;
};

}  // namespace kv::trackview
