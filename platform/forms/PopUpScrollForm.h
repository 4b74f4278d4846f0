#pragma once
// The window of a slider in pop-up mode. It holds no slider logic: it keeps
// its place in scene pixels and passes presses and releases on as scene
// points (window point rounded half to even, plus its place), and keys and
// drops as they come. The slider paints its pictures into the surface.
#include <cstdint>
#include <functional>

#include "platform/forms/Form.h"

namespace kv::forms {

class PopUpScrollForm : public Form {
public:
    PopUpScrollForm(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {}

    // Button, shift and the scene point.
    std::function<void(int32_t, int32_t, int32_t, int32_t)> OnSceneMouseDown;
    std::function<void(int32_t, int32_t, int32_t, int32_t)> OnSceneMouseUp;
    std::function<void(const window::KeyEvent&)> OnSceneKeyDown;
    std::function<void(const window::KeyEvent&)> OnSceneKeyUp;
    std::function<void(const window::DropEvent&)> OnSceneDrop;

    // A hidden child of the scene window at the slider's rectangle.
    void Create(WindowId sceneWindow, int32_t left, int32_t top, int32_t width, int32_t height);
    // Stores the place and moves the window there with the given size.
    void SetPopUpPosition(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    // The surface to paint into (window pixels).
    gfx2d::SurfaceView Surface();
    void Invalidate();

    // Window pixels to scene pixels.
    int32_t SceneX(float x) const;
    int32_t SceneY(float y) const;

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnDrop(const window::DropEvent& e) override;

protected:
    // The slider paints; the form keeps what it drew.
    void Paint(const gfx2d::SurfaceView&) override {}

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
};

}  // namespace kv::forms
