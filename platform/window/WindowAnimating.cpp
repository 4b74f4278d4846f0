// Windows that move by themselves keep a resting program drawing.
#include <algorithm>

#include "platform/window/WindowLayer.h"

namespace kv::window {

void WindowLayer::SetAnimating(WindowId id, bool on) {
    if (Node* n = Find(id)) n->animating = on;
}

bool WindowLayer::Animating() const {
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [&](const auto& entry) { return entry.second.animating && IsShown(entry.first); });
}

}  // namespace kv::window
