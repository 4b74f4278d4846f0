/*
 * Shows a child window over a scene and hands its input to the owner's callbacks, with mouse
 * positions converted from the window's pixels to the scene's.
 */
#include "platform/forms/PopUpScrollForm.h"

#include <cmath>

namespace kv::forms {

void PopUpScrollForm::Create(WindowId sceneWindow, int32_t left, int32_t top, int32_t width, int32_t height) {
    // SceneX and SceneY add these offsets, so they must change whenever the window is placed, here
    // and in SetPopUpPosition.
    left_ = left;
    top_ = top;
    Form::Create(sceneWindow, Rect::FromSize(left, top, width, height), "popup scroller");
}

void PopUpScrollForm::SetPopUpPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
    left_ = left;
    top_ = top;
    SetRect(Rect::FromSize(left, top, width, height));
}

// Without a window the caller gets a default, empty view.
gfx2d::SurfaceView PopUpScrollForm::Surface() { return Exists() ? layer_.GetSurface(window_) : gfx2d::SurfaceView{}; }

void PopUpScrollForm::Invalidate() {
    if (Exists()) layer_.Invalidate(window_);
}

// In the default rounding mode halves go to the even number: with left_ 100, x = 10.5 gives 110
// and 11.5 gives 112.
int32_t PopUpScrollForm::SceneX(float x) const { return static_cast<int32_t>(std::nearbyint(x)) + left_; }
int32_t PopUpScrollForm::SceneY(float y) const { return static_cast<int32_t>(std::nearbyint(y)) + top_; }

void PopUpScrollForm::OnMouseDown(const window::MouseEvent& e) {
    if (OnSceneMouseDown) OnSceneMouseDown(e.button, e.shift, SceneX(e.x), SceneY(e.y));
}

void PopUpScrollForm::OnMouseUp(const window::MouseEvent& e) {
    if (OnSceneMouseUp) OnSceneMouseUp(e.button, e.shift, SceneX(e.x), SceneY(e.y));
}

void PopUpScrollForm::OnKeyDown(const window::KeyEvent& e) {
    if (OnSceneKeyDown) OnSceneKeyDown(e);
}

void PopUpScrollForm::OnKeyUp(const window::KeyEvent& e) {
    if (OnSceneKeyUp) OnSceneKeyUp(e);
}

void PopUpScrollForm::OnDrop(const window::DropEvent& e) {
    if (OnSceneDrop) OnSceneDrop(e);
}

}  // namespace kv::forms
