#pragma once
// What a window that shows quick tips holds (a scene window, the background
// window): the look of its tips once the skin gives one, and the tip box,
// made on the first tip shown.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/WindowLayer.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::skin {

class QuicktipForm;

struct QuicktipLook {
    std::string font;
    int32_t size = 0;
    std::string backColor;
    std::string foreColor;
};

class QuicktipHost {
public:
    std::optional<QuicktipLook> QT;

    // Keeps the look of the tips this window shows.
    void LoadQuicktip(const std::string& font, int32_t size, const std::string& back, const std::string& fore);
    int32_t HideQuickTip();
    bool QuicktipVisible() const;
    QuicktipForm* QuicktipBox() const { return tipBox_.get(); }

protected:
    // Shows the text above the pointer (screen pixels) in the tip box over
    // the host window; nothing before LoadQuicktip. Answers 0.
    int32_t ShowTip(window::WindowLayer& layer, window::WindowId host, window::FontLibrary* fonts,
                    const std::string& text, int32_t x, int32_t y);

private:
    std::shared_ptr<QuicktipForm> tipBox_;
};

}  // namespace kv::skin
