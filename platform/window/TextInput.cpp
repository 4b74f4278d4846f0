// The window layer's text input, focus notices, clipboard and pointer warp.
#include "platform/window/WindowLayer.h"

namespace kv::window {

void WindowLayer::StartTextInput(WindowId id, const Rect& caret) {
    if (Find(id) == nullptr) return;
    if (textInput_ != kNoWindow && textInput_ != id) StopTextInput(textInput_);
    textInput_ = id;
    const WindowId top = TopLevelOf(id);
    const Point origin = ClientToScreen(id, Point{0, 0});
    const Rect topRect = ScreenRect(top);
    backend_->SetTextInput(top, true,
                           Rect::FromSize(caret.left + origin.x - topRect.left, caret.top + origin.y - topRect.top,
                                          caret.Width(), caret.Height()));
}

void WindowLayer::StopTextInput(WindowId id) {
    if (id == kNoWindow || textInput_ != id) return;
    textInput_ = kNoWindow;
    backend_->SetTextInput(TopLevelOf(id), false, Rect{});
}

void WindowLayer::ChangeFocus(WindowId id) {
    if (id == focus_) return;
    const WindowId old = focus_;
    focus_ = id;
    if (Node* t = Find(TopLevelOf(id))) t->lastFocus = id;
    if (textInput_ != kNoWindow && textInput_ != id) StopTextInput(textInput_);
    // Either handler may move the focus again; each is told only while its
    // news is still true.
    if (Node* n = Find(old); n != nullptr && n->handler != nullptr && focus_ != old) n->handler->OnFocusChange(false);
    if (Node* n = Find(id); n != nullptr && n->handler != nullptr && focus_ == id) n->handler->OnFocusChange(true);
}

void WindowLayer::FocusActivated(WindowId top) {
    // The user came back by the window manager alone (a task switcher, a
    // pager, the window raised for them) with no click in the program: the
    // keys must reach the part of this window they were typed into last, not
    // the window the layer's focus was left in, nor this window's shortcuts.
    if (focus_ != kNoWindow && TopLevelOf(focus_) == top) return;
    // A shown popup holding the focus takes the keys of every window.
    if (const Node* p = Find(TopLevelOf(focus_)); p != nullptr && p->kind == WindowKind::Popup && IsShown(focus_))
        return;
    const Node* t = Find(top);
    if (t == nullptr) return;
    // With no such window the keys go to the activated window itself, and the
    // wheel to what lies under the pointer, as before any click into it.
    const WindowId last = t->lastFocus;
    ChangeFocus(last != kNoWindow && TopLevelOf(last) == top && IsShown(last) ? last : kNoWindow);
}

bool WindowLayer::HandingOverFrom(WindowId top) const {
    return focusAsked_ != kNoWindow && focusAsked_ != top && IsShown(focusAsked_) && TopLevelOf(focus_) == focusAsked_;
}

void WindowLayer::DispatchText(const RawEvent& e) {
    // Only the window that asked for text gets it, and only while focused.
    if (textInput_ == kNoWindow || textInput_ != focus_) return;
    // Text typed during a hand-over is the focused window's, as the keys
    // that typed it are.
    if (TopLevelOf(textInput_) != e.topLevel && !HandingOverFrom(e.topLevel)) return;
    Node* n = Find(textInput_);
    if (n == nullptr || n->handler == nullptr) return;
    if (e.type == RawEvent::Type::TextInput)
        n->handler->OnTextInput(TextInputEvent{e.text});
    else
        n->handler->OnComposition(CompositionEvent{e.text, e.delta});
}

}  // namespace kv::window
