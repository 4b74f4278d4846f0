// Waiting for input between passes of the program's loop: an idle program
// sleeps in the window system instead of polling it.
#include <SDL.h>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::window {

void WindowLayer::WaitForInput(uint32_t ms) {
    if (ms == 0 || !posted_.empty()) return;
    if (!backend_->WaitForEvent(ms)) clock_->SleepMs(ms);
}

bool HeadlessBackend::WaitForEvent(uint32_t) { return !queue_.empty(); }

bool SdlBackend::WaitForEvent(uint32_t ms) {
    // Only looks: the event stays queued for the next Poll.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    return true;
}

}  // namespace kv::window
