/*
 * Turns mouse and Space events into a single call to Clicked, and paints the face from the same
 * state. One flag marks a press begun by the mouse, another a press begun by Space. The matching
 * up event clears both through Release, then calls Clicked, which a derived class may override.
 */
#include "platform/forms/Button.h"

#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms {

void Button::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Repaint();
}

void Button::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Dropping the press here means a later mouse or key up finds no flag set and clicks nothing.
    if (!enabled) Release();
    Repaint();
}

void Button::Release() {
    if (!Pressed()) return;
    // Both flags go together, so a mouse and Space press held at once end in one click.
    mousePress_ = keyPress_ = false;
    Repaint();
}

void Button::Clicked() {
    if (OnClick) OnClick();
}

void Button::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft || !enabled_) return;
    mousePress_ = true;
    Repaint();
}

void Button::OnMouseUp(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft || !mousePress_) return;
    Release();
    // Let go outside the button: the user changed their mind.
    const auto x = static_cast<int32_t>(e.x), y = static_cast<int32_t>(e.y);
    if (enabled_ && x >= 0 && y >= 0 && x < Width() && y < Height()) Clicked();
}

void Button::OnKeyDown(const window::KeyEvent& e) {
    if (OnKeyPreview) OnKeyPreview(e);
    // Read after the preview callback, so disabling the button there stops the press. Repeated key
    // downs from a held Space are ignored.
    if (!enabled_ || e.keyCode != window::vk::kSpace || keyPress_) return;
    keyPress_ = true;
    Repaint();
}

void Button::OnKeyUp(const window::KeyEvent& e) {
    // Only a Space pressed here counts: one let go after the keys came from
    // another control is not a press.
    if (e.keyCode != window::vk::kSpace || !keyPress_) return;
    Release();
    if (enabled_) Clicked();
}

void Button::OnFocusChange(bool gained) {
    // The key up will go elsewhere, so a Space press ends here without a click.
    if (!gained) keyPress_ = false;
    Repaint();
    if (OnFocus) OnFocus(gained);
}

void Button::Paint(const gfx2d::SurfaceView& s) {
    const Rect all = s.GetBounds();
    const bool pressed = Pressed();
    if (!PaintFace || !PaintFace(s, all, pressed)) {
        gfx2d::Fill(s, all, pressed ? kShade : look_.back);
        Outline(s, all, kShade);
    }
    const auto ext = fonts_.Measure(look_.font, text_);
    fonts_.Draw(s, (all.Width() - ext.width) / 2, (all.Height() - ext.height) / 2, look_.font, text_,
                enabled_ ? look_.fore : kShade);
    if (Exists() && layer_.Focus() == window_) FocusMark(s, Rect{3, 3, all.right - 3, all.bottom - 3}, look_.fore);
}

}  // namespace kv::forms
