#pragma once
// Keys typed between the dialog's start and the chooser's first build. The
// chooser appears at the next pump, but a quick user types the name at once:
// without a window of the dialog holding the focus, those keys went to the
// program's own window (its shortcuts) and the name field stayed empty. This
// takes the keyboard focus and text input on an unseen window of the dialog
// at once, keeps what arrives, and hands it on to the chooser in order.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/window/WindowLayer.h"

namespace kv::filedialog {

class TypeAhead final : public window::WindowHandler {
public:
    TypeAhead(window::WindowLayer& layer, window::WindowId parent);
    ~TypeAhead() override;
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

    // Hands what was typed, in order, each to the window that takes the keys
    // at that point; null (the dialog ended on one of them) drops the rest:
    // they were typed for that dialog, never for the program or the next one.
    void Replay(const std::function<window::WindowHandler*()>& to) const;
    bool Empty() const { return typed_.empty(); }

protected:
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnTextInput(const window::TextInputEvent& e) override;

private:
    window::WindowLayer& layer_;
    window::WindowId window_ = window::kNoWindow;
    std::vector<std::variant<window::KeyEvent, window::TextInputEvent>> typed_;
};

}  // namespace kv::filedialog
