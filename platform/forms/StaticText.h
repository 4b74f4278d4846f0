#pragma once
// A line of text that takes neither clicks' focus nor keys; sunken, it has an
// outline. Disabled, its text is grey.
#include <functional>
#include <string>

#include "platform/forms/Form.h"

namespace kv::forms {

class StaticText : public Form {
public:
    StaticText(window::WindowLayer& layer, window::FontLibrary& fonts);

    // The owner's background (what the text covers); unset or false: the
    // look's back colour.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintBack;

    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetSunken(bool sunken);
    bool Sunken() const { return sunken_; }

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;

private:
    std::string text_;
    bool enabled_ = true;
    bool sunken_ = false;
};

}  // namespace kv::forms
