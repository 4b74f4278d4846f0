#include "platform/forms/StaticText.h"

#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"

namespace kv::forms {

// A click on the text leaves the keys where they are (or with a parent that
// takes them).
StaticText::StaticText(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {
    SetFocusOnClick(false);
}

void StaticText::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Repaint();
}

void StaticText::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Repaint();
}

void StaticText::SetSunken(bool sunken) {
    if (sunken == sunken_) return;
    sunken_ = sunken;
    Repaint();
}

void StaticText::Paint(const gfx2d::SurfaceView& s) {
    const Rect all = s.GetBounds();
    if (!PaintBack || !PaintBack(s, all)) gfx2d::Fill(s, all, look_.back);
    if (sunken_) Outline(s, all, kShade);
    fonts_.Draw(s, 2, 1, look_.font, text_, enabled_ ? look_.fore : kShade);
}

}  // namespace kv::forms
