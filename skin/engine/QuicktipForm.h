#pragma once
// The small box that shows an element's help text above the pointer: a child
// window of its host (a free scene's window or the background window) that
// lets every input through to what lies below it and never takes the focus.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/QuicktipHost.h"

namespace kv::skin {

class QuicktipForm {
public:
    QuicktipForm(window::WindowLayer& layer, window::WindowId host, const QuicktipLook& look,
                 window::FontLibrary* fonts);
    ~QuicktipForm();
    QuicktipForm(const QuicktipForm&) = delete;
    QuicktipForm& operator=(const QuicktipForm&) = delete;

    // Shows the text with the box 10 pixels above the pointer (screen
    // pixels), moved left to end at the host's right edge, and below the
    // pointer when it would leave the host at the top.
    void Show(const std::string& qtText, int32_t centerX, int32_t centerY);
    void Hide();
    bool Visible() const;
    window::WindowId Id() const { return id_; }
    // The box's rectangle in the host's client pixels for a text w x h pixels
    // (box included) and a pointer at (centerX, centerY) on the screen.
    static gfx2d::Rect Place(const gfx2d::Rect& hostScreen, int32_t w, int32_t h, int32_t centerX, int32_t centerY);
    // A colour of the tip's look: "&H" and hexadecimal digits, or decimal
    // digits, read as 0x00BBGGRR; nothing for anything else.
    static std::optional<uint32_t> ColourNumber(const std::string& text);

private:
    window::WindowLayer& layer_;
    window::WindowId host_;
    window::WindowId id_ = window::kNoWindow;
    window::FontSpec font_;
    uint32_t back_ = 0xE1FFFF, fore_ = 0x000000;
    window::FontLibrary* fonts_;
};

}  // namespace kv::skin
