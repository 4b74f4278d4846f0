/*
 * Adds a ticked state to the button's press handling, which ends in the Clicked override here. The
 * box, tick, text and focus mark are then drawn from that state.
 */
#include "platform/forms/CheckBox.h"

#include <algorithm>

#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"

namespace kv::forms {

namespace {

constexpr gfx2d::Color kBox = 0xFFFFFFFF;

}  // namespace

void CheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Repaint();
}

void CheckBox::Clicked() {
    // The state flips before the callback, so an OnClick handler reading Checked() gets the new
    // value.
    SetChecked(!checked_);
    Button::Clicked();
}

void CheckBox::Paint(const gfx2d::SurfaceView& s) {
    const Rect all = s.GetBounds();
    if (!PaintBack || !PaintBack(s, all)) gfx2d::Fill(s, all, look_.back);
    // The box one pixel down, so it sits on the text's line.
    const Rect box = Rect::FromSize(0, 1, kBoxSize, kBoxSize);
    if (!PaintBox || !PaintBox(s, box)) {
        gfx2d::Fill(s, box, Pressed() ? look_.back : kBox);
        Outline(s, box, kShade);
    }
    const gfx2d::Color fore = enabled_ ? look_.fore : kShade;
    // With a 13-pixel box at 0,1 the tick spans 3 to 10 across and 4 to 11 down, a 7-pixel square.
    if (checked_) gfx2d::Fill(s, Rect{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, fore);
    fonts_.Draw(s, kTextLeft, 0, look_.font, text_, fore);
    if (Exists() && layer_.Focus() == window_) {
        const auto ext = fonts_.Measure(look_.font, text_);
        FocusMark(s, Rect{kTextLeft - 2, 0, kTextLeft + ext.width + 2, std::min(all.bottom, ext.height + 1)},
                  look_.fore);
    }
}

}  // namespace kv::forms
