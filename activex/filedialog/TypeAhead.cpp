/*
 * Records keys and text on a hidden window that takes the focus on construction, and plays them
 * back later through Replay. Both kinds share one list, which keeps their order.
 */
#include "activex/filedialog/TypeAhead.h"

#include "platform/window/KeyCodes.h"

namespace kv::filedialog {

TypeAhead::TypeAhead(window::WindowLayer& layer, window::WindowId parent) : layer_(layer) {
    // Without the parent window_ stays kNoWindow, nothing is recorded and the destructor has
    // nothing to undo.
    if (!layer_.Exists(parent)) return;
    // Never shown: the keys follow the layer's focus, not what is seen.
    window_ = layer_.Create(parent, window::Rect::FromSize(0, 0, 1, 1), "UniDialog.TypeAhead");
    layer_.SetHandler(window_, this);
    layer_.SetFocus(window_);
    layer_.StartTextInput(window_, window::Rect::FromSize(0, 0, 1, 1));
}

TypeAhead::~TypeAhead() {
    if (window_ == window::kNoWindow || !layer_.Exists(window_)) return;
    // Detached first, so destroying the window cannot call back into this object.
    layer_.SetHandler(window_, nullptr);
    layer_.Destroy(window_);
}

void TypeAhead::OnKeyDown(const window::KeyEvent& e) {
    // The keys that act in the chooser; letters come as text.
    switch (e.keyCode) {
        case window::vk::kReturn:
        case window::vk::kEscape:
        case window::vk::kTab:
        case window::vk::kBack:
            typed_.emplace_back(e);
            break;
        default:
            break;
    }
}

void TypeAhead::OnTextInput(const window::TextInputEvent& e) { typed_.emplace_back(e); }

void TypeAhead::Replay(const std::function<window::WindowHandler*()>& to) const {
    for (const auto& t : typed_) {
        // Asked again for each item, because the one before may have moved the focus or ended the
        // dialog.
        window::WindowHandler* target = to();
        if (target == nullptr) return;
        if (const auto* key = std::get_if<window::KeyEvent>(&t)) {
            // Only key presses were recorded, so each gets its release here.
            target->OnKeyDown(*key);
            target->OnKeyUp(*key);
        } else {
            target->OnTextInput(std::get<window::TextInputEvent>(t));
        }
    }
}

}  // namespace kv::filedialog
