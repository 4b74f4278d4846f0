#pragma once
// The base of the forms' controls: one virtual child window of the window
// layer with its own surface, which the control paints whole. The control
// takes the window's input as its handler; the window goes with the control
// (or earlier, with its parent).
#include <cstdint>
#include <string>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"

namespace kv::forms {

using gfx2d::Rect;
using window::WindowId;

// Colours (0xAARRGGBB) and font of a control, as the skin gives them.
struct Look {
    gfx2d::Color back = 0xFFFFFFFF;
    gfx2d::Color fore = 0xFF000000;
    gfx2d::Color selectionBack = 0xFF316AC5;
    gfx2d::Color selectionFore = 0xFFFFFFFF;
    window::FontSpec font{"Arial", 8};
};

class Form : public window::WindowHandler {
public:
    Form(window::WindowLayer& layer, window::FontLibrary& fonts) : layer_(layer), fonts_(fonts) {}
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // A hidden window at rect (parent's client pixels); again: moves it to
    // the new parent and place.
    void Create(WindowId parent, const Rect& rect, const std::string& name);
    WindowId Window() const { return Exists() ? window_ : window::kNoWindow; }
    window::WindowLayer& Layer() { return layer_; }
    window::FontLibrary& Fonts() { return fonts_; }

    void SetParent(WindowId parent);
    void SetRect(const Rect& rect);
    Rect GetRect() const;
    void Show(bool visible);
    bool Visible() const;
    // Whether a click on the control gives it the keys (true unless the
    // control says otherwise); with false a click leaves them where they are,
    // or gives them to a parent that takes them.
    void SetFocusOnClick(bool takes);
    void SetLook(const Look& look);
    const Look& GetLook() const { return look_; }
    // Paints the whole surface now.
    void Repaint();

protected:
    virtual void Paint(const gfx2d::SurfaceView& surface) = 0;
    // The window's size changed.
    virtual void Resized() {}
    bool Exists() const { return window_ != window::kNoWindow && layer_.Exists(window_); }
    int32_t Width() const { return GetRect().Width(); }
    int32_t Height() const { return GetRect().Height(); }

    window::WindowLayer& layer_;
    window::FontLibrary& fonts_;
    WindowId window_ = window::kNoWindow;
    Look look_;
    bool takesFocus_ = true;
};

}  // namespace kv::forms
