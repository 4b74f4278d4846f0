// The resize grip: a press on a Resizer button puts a frame of four one-pixel
// top-most bars on the background window's edges and hides the background
// (a window manager may refuse to park it off the screen); the main loop
// moves the frame's right and bottom edges with the cursor; the release
// scales every scene window and button position and gives the background
// the frame's rectangle.
#include "common/CaseFolding.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

namespace {

window::Rect ToRect(const FrameRect& r) { return window::Rect{r.left, r.top, r.left + r.width, r.top + r.height}; }

}  // namespace

void ZkAppMaster2::StartResizerFrame(int32_t buttonIndex) {
    if (platform_.layer == nullptr || !background_) return;
    window::WindowLayer& layer = *platform_.layer;
    const window::Rect bg = layer.GetRect(background_->hWnd());
    const gfx2d::Point at = layer.CursorPos();
    resizerFrame.Start(FrameRect{bg.left, bg.top, bg.Width(), bg.Height()}, at.x, at.y);
    for (size_t i = 0; i < resizerBars.size(); ++i) {
        window::WindowId& bar = resizerBars[i];
        if (bar != window::kNoWindow && layer.Exists(bar)) layer.Destroy(bar);
        bar = layer.Create(window::kNoWindow, ToRect(resizerFrame.Bars()[i]), "ResizerBar", 0xFFFFFFFF);
        layer.SetKind(bar, window::WindowKind::Popup);
        layer.SetAlwaysOnTop(bar, true);
        layer.SetInputTransparent(bar, true);
        layer.Show(bar, true);
    }
    resizerColl.Add(buttonIndex);
    background_->SetVisible(false);
}

void ZkAppMaster2::MoveResizerFrame() {
    if (resizerColl.Empty() || platform_.layer == nullptr) return;
    // The scene pressed steps aside with the background, so the release may
    // reach no window of ours: a button let go ends the frame as the release
    // would have.
    constexpr int32_t kAnyButton = window::kButtonLeft | window::kButtonRight | window::kButtonMiddle;
    if ((platform_.layer->ButtonState() & kAnyButton) == 0) {
        ApplyResizerFrame();
        resizerColl.Clear();
        return;
    }
    const gfx2d::Point at = platform_.layer->CursorPos();
    resizerFrame.Move(at.x, at.y);
    for (size_t i = 0; i < resizerBars.size(); ++i)
        if (platform_.layer->Exists(resizerBars[i]))
            platform_.layer->SetRect(resizerBars[i], ToRect(resizerFrame.Bars()[i]));
}

void ZkAppMaster2::ScaleSceneWindows(double fx, double fy) {
    HideAllScenes();
    for (size_t s = 1; s < SceneWindows.size(); ++s) {
        ZkSceneWindow* w = SceneWindows[s].get();
        if (w == nullptr) continue;
        w->SetWidth(ResizerFrame::Scale(w->width(), fx));
        w->SetHeight(ResizerFrame::Scale(w->height(), fy));
        // A show places a scene by its record: the record takes the new size
        // too, or the next show would undo it.
        if (s < SceneRecords.size() && SceneRecords[s]) {
            ZkTransferScene& rec = *SceneRecords[s];
            rec.windowWidth = ResizerFrame::Scale(rec.windowWidth, fx);
            rec.windowHeight = ResizerFrame::Scale(rec.windowHeight, fy);
        }
    }
    ShowSceneWindow(MainSceneIndex);
}

void ZkAppMaster2::ApplyResizerFrame() {
    if (resizerColl.Empty()) return;
    const int32_t button = resizerColl.Front();
    const ResizerFrame::Applied a = resizerFrame.Apply();
    ScaleSceneWindows(a.fx, a.fy);
    for (size_t i = 1; i < Elements.size(); ++i) {
        ZkElement* e = Elements[i].get();
        if (e == nullptr || !cp1252::ContainsNoCase(e->BSubTyp, "Button")) continue;
        e->BLeft = ResizerFrame::Scale(e->BLeft, a.fx);
        e->BTop = ResizerFrame::Scale(e->BTop, a.fy);
        e->BRight = e->BLeft + e->BWidth;
        e->BBottom = e->BTop + e->BHeight;
    }
    PaintScene(MainSceneIndex);
    for (int32_t s = 1; s < int32_t(SceneWindows.size()); ++s)
        if (s != MainSceneIndex) PaintScene(s);
    if (platform_.layer != nullptr) {
        for (window::WindowId& bar : resizerBars) {
            if (bar != window::kNoWindow && platform_.layer->Exists(bar)) platform_.layer->Destroy(bar);
            bar = window::kNoWindow;
        }
        if (background_) {
            platform_.layer->SetRect(background_->hWnd(), ToRect(a.background));
            background_->SetVisible(true);
        }
    }
    SetButtonState(button, "passive", true);
    resizerColl.Remove(button);
}

}  // namespace kv::skin
