#pragma once
// What the headless and the SDL backend both keep of their own: the state of
// each real window that the layer set (place, shown, always on top, kind),
// the keys held now, and the frames kept per real window.
#include <cstdint>
#include <map>
#include <set>

#include "platform/gfx2d/Surface.h"
#include "platform/window/Backend.h"

namespace kv::window {

// What the layer last set for a real window; each backend adds its own.
struct NativeState {
    Rect rect;
    bool shown = false;
    bool onTop = false;
    WindowKind kind = WindowKind::Normal;
};

class NativeBackend : public Backend {
public:
    bool KeyDown(int32_t keyCode) const override { return keys_.count(keyCode) != 0; }

protected:
    // The frame kept for a real window; null when none is.
    const gfx2d::Surface* KeptFrame(WindowId id) const {
        auto it = frames_.find(id);
        return it == frames_.end() ? nullptr : &it->second;
    }

    // The key codes held down now, as the key events said.
    std::set<int32_t> keys_;
    // The last frame of each real window, where the backend keeps one.
    std::map<WindowId, gfx2d::Surface> frames_;
};

}  // namespace kv::window
