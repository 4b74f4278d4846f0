#pragma once
// A window layer over the headless backend on a 1024 x 768 screen, with a
// manual clock, for the tests that drive input by hand.
#include <gtest/gtest.h>

#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::window::test {

struct HeadlessLayer : ::testing::Test {
    HeadlessBackend* backend = nullptr;  // owned by the layer
    ManualClock clock{1000};
    std::unique_ptr<WindowLayer> layer;

    void SetUp() override {
        auto b = std::make_unique<HeadlessBackend>(Size{1024, 768});
        backend = b.get();
        layer = std::make_unique<WindowLayer>(std::move(b), &clock);
    }
    // A left click at p, delivered.
    void Click(Point p) {
        backend->MouseDown(p, kButtonLeft);
        backend->MouseUp(p, kButtonLeft);
        layer->Pump();
    }
};

}  // namespace kv::window::test
