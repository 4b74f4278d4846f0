#pragma once
// A small box with a title, one line of text and "OK", owned by the console
// window (the answer to a search of the log, which the console does not
// offer).
#include <functional>
#include <string>

#include "platform/forms/Button.h"
#include "platform/forms/StaticText.h"

namespace kv::console {

class NoticeBox : public window::WindowHandler {
public:
    NoticeBox(window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner, const std::string& title,
              const std::string& text, std::function<void()> closed);
    ~NoticeBox() override;

    window::WindowId Window() const { return window_; }
    forms::StaticText& Text() { return text_; }
    void Close();

    void OnKeyDown(const window::KeyEvent& e) override;
    void OnCloseRequest() override { Close(); }

private:
    window::WindowLayer& layer_;
    std::function<void()> closed_;
    window::WindowId window_ = window::kNoWindow;
    forms::StaticText text_;
    forms::Button ok_;
    bool closing_ = false;
};

}  // namespace kv::console
