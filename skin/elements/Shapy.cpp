/*
 * Runs a window laid over an element and passes its input on to the interface and that element.
 * Create copies the owner's position, scene and index, and presses are reported from these copies,
 * so an owner that moves needs Create again.
 */
#include "skin/elements/Shapy.h"

#include "skin/engine/EngineTypes.h"
#include "skin/engine/ZkElement.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

Shapy::Shapy(window::WindowLayer& layer, window::WindowId sceneWindow) : layer_(layer) {
    id_ = layer_.Create(sceneWindow, gfx2d::Rect{}, "shapy");
    layer_.SetHandler(id_, this);
}

Shapy::~Shapy() {
    // The handler comes off first, so destroying the window cannot call back into an object being
    // torn down.
    layer_.SetHandler(id_, nullptr);
    layer_.Destroy(id_);
}

void Shapy::Create(ZkElement* caller, ZkInterface* interfaceobject, int32_t myDBindex) {
    interface_ = interfaceobject;
    owner_ = caller;
    ownerIndex_ = myDBindex;
    if (owner_ == nullptr) return;
    ownerScene_ = owner_->scene;
    ownerSceneIndex_ = interface_ ? interface_->GetSceneIndex(ownerScene_) : 0;
    ownerLeft_ = owner_->BLeft;
    ownerTop_ = owner_->BTop;
    layer_.SetRect(id_, gfx2d::Rect::FromSize(owner_->BLeft, owner_->BTop, owner_->BWidth, owner_->BHeight));
    layer_.Raise(id_, false);
    layer_.Show(id_, true);
}

void Shapy::UnloadAll() {
    interface_ = nullptr;
    owner_ = nullptr;
}

void Shapy::OnMouseDown(const window::MouseEvent& e) {
    if (interface_ == nullptr) return;
    // Turns a window point into a scene point: with the owner at left 100, x = 12.4 becomes 12 +
    // 100 = 112.
    interface_->ElementMouse_Down(e.button, e.shift, RoundHalfEven(e.x) + ownerLeft_, RoundHalfEven(e.y) + ownerTop_,
                                  ownerScene_, ownerSceneIndex_, ownerIndex_);
}

void Shapy::OnMouseUp(const window::MouseEvent& e) {
    if (interface_ == nullptr) return;
    interface_->ElementMouse_Up(e.button, e.shift, RoundHalfEven(e.x) + ownerLeft_, RoundHalfEven(e.y) + ownerTop_,
                                ownerScene_, ownerSceneIndex_, ownerIndex_);
}

void Shapy::OnKeyDown(const window::KeyEvent& e) {
    if (interface_ != nullptr) interface_->KeyDown(e.keyCode, e.shift);
}

void Shapy::OnKeyUp(const window::KeyEvent& e) {
    if (interface_ != nullptr) interface_->KeyUp(e.keyCode, e.shift);
}

void Shapy::OnDrop(const window::DropEvent& e) {
    if (owner_ == nullptr) return;
    // The list carries the address of this local, so the receiver must not keep it after the call.
    // The point stays in window coordinates, unlike that of a press.
    ZkDropData data{e.files, e.urls};
    std::vector<ZkValue> values{&data, int32_t{0}, int32_t{e.button}, int32_t{e.shift}, double{e.x}, double{e.y}};
    owner_->UniversalObjectBefehl("OLEDragDrop", values);
}

}  // namespace kv::skin
