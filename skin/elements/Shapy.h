#pragma once
// The overlay window the library carries beside its elements: a borderless
// window laid over a button's rectangle that hands its presses to the engine
// as presses on that button, its keys to the engine's key routing and its
// drops to the button's "OLEDragDrop" command. No part of the program opens
// one; a host may.
#include <cstdint>
#include <string>

#include "platform/window/WindowLayer.h"

namespace kv::skin {

class ZkElement;
class ZkInterface;

class Shapy : public window::WindowHandler {
public:
    // A hidden child window of the owner's scene window.
    Shapy(window::WindowLayer& layer, window::WindowId sceneWindow);
    ~Shapy() override;
    Shapy(const Shapy&) = delete;
    Shapy& operator=(const Shapy&) = delete;

    // Binds the window to its button and lays it over the button's rectangle,
    // on top of its scene's windows and shown, without taking the focus.
    void Create(ZkElement* caller, ZkInterface* interfaceobject, int32_t myDBindex);
    // Lets go of the interface and the button; the window then hands on nothing.
    void UnloadAll();
    window::WindowId Hwnd() const { return id_; }

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnDrop(const window::DropEvent& e) override;

private:
    window::WindowLayer& layer_;
    window::WindowId id_ = window::kNoWindow;
    ZkInterface* interface_ = nullptr;
    ZkElement* owner_ = nullptr;
    std::string ownerScene_;
    int32_t ownerSceneIndex_ = 0;
    int32_t ownerLeft_ = 0, ownerTop_ = 0;
    int32_t ownerIndex_ = 0;
};

}  // namespace kv::skin
