#pragma once
// The splitter's bar window: it shows the sizing pointer and drives the
// splitter's drag with the left button.
#include "activex/explorer/CVSplitter.h"
#include "platform/window/WindowLayer.h"

namespace kv::explorer {

class SplitterBar final : public window::WindowHandler {
public:
    SplitterBar(window::WindowLayer& layer, CVSplitter& splitter) : layer_(layer), splitter_(splitter) {}
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;

private:
    window::WindowLayer& layer_;
    CVSplitter& splitter_;
};

}  // namespace kv::explorer
