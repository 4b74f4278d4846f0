#pragma once
// A window layer on the SDL2 backend that keeps each frame it shows, on a
// manual clock, for the tests of what GL puts on the screen. Where SDL offers
// no video driver it is not ready and says why; such a test skips.
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::window::test {

class SdlCaptureLayer {
public:
    SdlCaptureLayer() {
        std::unique_ptr<SdlBackend> backend;
        try {
            backend = std::make_unique<SdlBackend>();
        } catch (const std::exception& e) {
            why_ = e.what();
            return;
        }
        backend_ = backend.get();
        backend_->SetCaptureFrames(true);
        layer_ = std::make_unique<WindowLayer>(std::move(backend), &clock_);
    }
    SdlCaptureLayer(const SdlCaptureLayer&) = delete;
    SdlCaptureLayer& operator=(const SdlCaptureLayer&) = delete;

    bool Ready() const { return layer_ != nullptr; }
    const std::string& Why() const { return why_; }
    WindowLayer& Layer() { return *layer_; }
    SdlBackend& Backend() { return *backend_; }

private:
    ManualClock clock_;
    SdlBackend* backend_ = nullptr;
    std::unique_ptr<WindowLayer> layer_;
    std::string why_;
};

}  // namespace kv::window::test
