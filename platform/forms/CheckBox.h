#pragma once
// A check box: a box with its text to the right. The user's click or Space
// (as on a button) ticks or clears it and then raises OnClick; setting the
// state raises nothing.
#include <functional>

#include "platform/forms/Button.h"

namespace kv::forms {

class CheckBox : public Button {
public:
    static constexpr int32_t kBoxSize = 13;
    // The text starts this far right of the box's left edge.
    static constexpr int32_t kTextLeft = 18;

    using Button::Button;

    // The owner's background behind the box and text (what the control
    // covers); unset or false: the look's back colour.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintBack;
    // The owner's empty box (a skin picture); unset or false: a white box
    // with an outline.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintBox;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;
    void Clicked() override;

private:
    bool checked_ = false;
};

}  // namespace kv::forms
