// What combo boxes ask of the interface object: the background window their
// open list moves onto, the focus given back to it, and skin coordinates
// scaled to the chosen resolution.
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

window::WindowId ZkInterface::GetsceneHwnd(const std::string& scenename) const {
    if (engine_ == nullptr) return window::kNoWindow;
    const int32_t index = scenename.empty() ? 0 : engine_->GetSceneIndex(scenename);
    if (index > 0)
        if (ZkSceneWindow* w = engine_->GetSceneWindow(index)) return w->hwnd();
    Hintergrund* background = engine_->GetBGWindow();
    return background ? background->hWnd() : window::kNoWindow;
}

void ZkInterface::SetFocusTo(int32_t sceneIndex) {
    if (engine_ == nullptr) return;
    window::WindowId target = window::kNoWindow;
    if (sceneIndex > 0) {
        if (ZkSceneWindow* w = engine_->GetSceneWindow(sceneIndex)) target = w->hwnd();
    } else if (Hintergrund* background = engine_->GetBGWindow()) {
        target = background->hWnd();
    }
    if (target != window::kNoWindow && engine_->Layer().Exists(target)) engine_->Layer().SetFocus(target);
}

int32_t ZkInterface::CalcKoord(int32_t value) const { return engine_ ? engine_->CalcKoordinate(value) : value; }

}  // namespace kv::skin
