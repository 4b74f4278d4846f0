/*
 * Passes a control's requests on to the shared interface object, which may be null; then requests
 * are dropped and SceneOrigin answers 0, 0. The object is borrowed and has to outlive these
 * services.
 */
#include "skin/controls/ControlServices.h"

#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

void EngineControlServices::Command(const std::string& name, const std::string& value, const std::string& element,
                                    int32_t elementindex, const std::string& valueText) {
    if (interface_) interface_->BefehlDown(name, value, element, elementindex, valueText);
}

void EngineControlServices::SetCursorPos(int32_t x, int32_t y) {
    if (interface_ != nullptr && interface_->AppMaster() != nullptr)
        interface_->AppMaster()->Layer().WarpPointer(gfx2d::Point{x, y});
}

std::pair<int32_t, int32_t> EngineControlServices::SceneOrigin(const std::string& scene) {
    if (interface_ == nullptr) return {0, 0};
    // Adds three offsets per axis: with a centre of 100, a scene at 40 and an unnamed scene at 10,
    // x is 150.
    return {interface_->Get_CenterX() + interface_->GetSceneLeft(scene) + interface_->GetSceneLeft(""),
            interface_->Get_CenterY() + interface_->GetSceneTop(scene) + interface_->GetSceneTop("")};
}

void EngineControlServices::HookMouseWheel(ZkSceneWindow* canvas) {
    // The canvas is checked as well, because its window handle is read here.
    if (interface_ && canvas) interface_->HookMouseWheel(canvas->hwnd());
}

void EngineControlServices::ElementMouse(bool down, int32_t button, int32_t shift, int32_t x, int32_t y,
                                         const std::string& scene, int32_t elementindex) {
    if (interface_ == nullptr) return;
    // Callers know the scene only by name, while the interface also wants its index.
    const int32_t sceneIndex = interface_->GetSceneIndex(scene);
    if (down)
        interface_->ElementMouse_Down(button, shift, x, y, scene, sceneIndex, elementindex);
    else
        interface_->ElementMouse_Up(button, shift, x, y, scene, sceneIndex, elementindex);
}

}  // namespace kv::skin
