// Calls posted to the layer's main loop, run by pump().
#include "platform/window/WindowLayer.h"

namespace kv::window {

void WindowLayer::Post(std::function<void()> call) {
    // The queue has no lock: a post from another thread would race the pump.
    KV_ASSERT_THREAD(ui_);
    if (call) posted_.push_back(std::move(call));
}

void WindowLayer::RunPosted() {
    // Only what was posted before this pass: a call that posts again cannot
    // hold the loop.
    for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
        std::function<void()> call = std::move(posted_.front());
        posted_.pop_front();
        call();
    }
}

}  // namespace kv::window
