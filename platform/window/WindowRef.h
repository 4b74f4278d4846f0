#pragma once
// A window of a layer as held by a part of the program that does not own the
// layer, such as a plug-in module given its parent window: the layer and the
// window's id. The layer keeps one reference per window it was asked for, for
// its whole life, so the reference's address can cross a module boundary as
// an opaque handle; a window destroyed meanwhile is no longer valid (ids are
// never reused, so a stale id never finds another window).
#include "platform/window/Types.h"

namespace kv::window {

class WindowLayer;

struct WindowRef {
    WindowLayer* layer = nullptr;
    WindowId id = kNoWindow;
    // The layer still holds the window.
    bool Valid() const;
};

// A reference as an opaque handle and back; null stands for no window.
inline void* HandleOf(const WindowRef* ref) { return const_cast<WindowRef*>(ref); }
inline const WindowRef* RefOf(void* handle) { return static_cast<const WindowRef*>(handle); }

}  // namespace kv::window
