#pragma once
// The modal boxes' windows over the window layer: a decorated top-level
// window of the box's design size, centred and kept above its owner, drawn
// from the box's pictures (flat fills of the look's colours where one is
// missing) with the labels in the box's font; the
// text fields are the forms' text boxes. Its nested pump runs the layer on
// the calling thread and ticks the host's callback by the layer's clock.
#include <memory>

#include "platform/window/FontLibrary.h"
#include "platform/window/WindowLayer.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin {

class LayerModalPump final : public ModalPump {
public:
    // owner: the window the boxes stay above (kNoWindow: none).
    LayerModalPump(window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner = window::kNoWindow)
        : layer_(layer), fonts_(fonts), owner_(owner) {}

    void Run(ModalSession& session) override;
    // The box window while a session runs (kNoWindow otherwise).
    window::WindowId Window() const { return window_; }
    // The session that shows (null otherwise): what the user typed so far.
    const ModalSession* Session() const { return session_; }
    // Measures in the boxes' fonts, for the boxes' layouts.
    FontMeasure Measurer();

private:
    window::WindowLayer& layer_;
    window::FontLibrary& fonts_;
    window::WindowId owner_;
    window::WindowId window_ = window::kNoWindow;
    const ModalSession* session_ = nullptr;
};

}  // namespace kv::skin
