// The backends' GL context for module windows.
#include <SDL.h>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"

namespace kv::window {

bool HeadlessBackend::MakeGlCurrent() {
    // One pixel is enough: a module draws into framebuffer objects of its own.
    if (!gl_) gl_ = std::make_unique<OffscreenGlContext>(1, 1);
    return gl_->Ok() && gl_->MakeCurrent();
}

bool SdlBackend::MakeGlCurrent() {
    if (context_ == nullptr) return false;
    for (auto& [id, n] : natives_)
        if (n.window && SDL_GL_MakeCurrent(n.window, context_) == 0) return true;
    return false;
}

}  // namespace kv::window
