// The headless backend's text input, clipboard and pointer warp.
#include "platform/window/HeadlessBackend.h"

namespace kv::window {

// Turning it off forgets window and caret whatever topLevel says; the id is still logged.
void HeadlessBackend::SetTextInput(WindowId topLevel, bool on, const Rect& caret) {
    textInputTop_ = on ? topLevel : kNoWindow;
    textInputCaret_ = on ? caret : Rect{};
    log_.push_back(std::string(on ? "textinput on " : "textinput off ") + std::to_string(topLevel));
}

void HeadlessBackend::WarpPointer(Point screen) {
    log_.push_back("warp " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    // Goes through MouseMove, so cursor_ changes even where no window receives the move.
    MouseMove(screen);
}

void HeadlessBackend::TypeText(const std::string& utf8) { QueueText(RawEvent::Type::TextInput, utf8, 0); }

void HeadlessBackend::Compose(const std::string& utf8, int32_t cursor) {
    QueueText(RawEvent::Type::Composition, utf8, cursor);
}

// Without text input the text goes to the focused window. The pre-edit cursor travels in delta,
// which committed text leaves at 0.
void HeadlessBackend::QueueText(RawEvent::Type type, const std::string& utf8, int32_t cursor) {
    RawEvent e;
    e.type = type;
    e.topLevel = textInputTop_ != kNoWindow ? textInputTop_ : focused_;
    e.text = utf8;
    e.delta = cursor;
    queue_.push_back(std::move(e));
}

}  // namespace kv::window
