/*
 * Checks window references against their layer and makes each one on first request.
 */
#include "platform/window/WindowRef.h"

#include "platform/window/WindowLayer.h"

namespace kv::window {

bool WindowRef::Valid() const { return layer != nullptr && id != kNoWindow && layer->Exists(id); }

const WindowRef* WindowLayer::Ref(WindowId id) {
    if (!Exists(id)) return nullptr;
    // The map holds a pointer, so the reference's address stays the same as refs_ grows.
    std::unique_ptr<WindowRef>& ref = refs_[id];
    if (!ref) ref = std::make_unique<WindowRef>(WindowRef{this, id});
    return ref.get();
}

}  // namespace kv::window
