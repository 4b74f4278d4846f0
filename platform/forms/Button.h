#pragma once
// A push button: a left click pressed and let go on it, or Space pressed and
// let go while it has the keys, raises OnClick once. It shows pressed while
// the press lasts and a dotted mark while it has the keys; disabled, it
// greys its text and takes no clicks or keys.
#include <functional>
#include <string>

#include "platform/forms/Form.h"

namespace kv::forms {

class Button : public Form {
public:
    Button(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {}

    // ---- what the owner hears
    std::function<void()> OnClick;
    // Every key press, before the button acts on it (Tab, Enter and Escape
    // are the owner's).
    std::function<void(const window::KeyEvent&)> OnKeyPreview;
    std::function<void(bool gained)> OnFocus;
    // The owner's face of the button (a skin picture); unset or false: a
    // flat fill in the look's back colour (a shade while pressed) with an
    // outline.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&, bool pressed)> PaintFace;

    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    bool Pressed() const { return mousePress_ || keyPress_; }

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnFocusChange(bool gained) override;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;
    // The user let go of the press: OnClick.
    virtual void Clicked();
    // Ends a press without a click.
    void Release();

    std::string text_;
    bool enabled_ = true;
    bool mousePress_ = false;
    bool keyPress_ = false;
};

}  // namespace kv::forms
