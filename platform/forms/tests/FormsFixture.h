/*
 * Gives a test its own 800x600 headless backend, a window layer over it and a shown 400x300 window
 * at the origin, so that points in that window are also screen points. The input helpers feed the
 * backend and then pump the layer, so a test can check the outcome right after the call. Time
 * comes from a manual clock and stands still until a test advances it, which decides whether two
 * clicks make a double click.
 */
#pragma once
// A headless window layer with one top-level window and a monospaced font,
// for the forms' tests.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Form.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms::test {

struct FormsFixture : ::testing::Test {
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    window::WindowId top = window::kNoWindow;
    Look look;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{800, 600});
        // Taken before the move, because the layer owns the backend from then on; the pointer is
        // good only while the layer lives.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        top = layer->Create(window::kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
        layer->SetFocusOnClick(top, true);
        layer->Show(top, true);
        look.font = window::FontSpec{"DejaVu Sans Mono", 10};
        // Skipping returns from this function only, so a derived SetUp must ask IsSkipped() before
        // it goes on.
        if (fonts.ResolveFile(look.font).empty()) GTEST_SKIP() << "no DejaVu Sans Mono";
    }
    void Click(gfx2d::Point p) {
        backend->MouseDown(p, window::kButtonLeft);
        backend->MouseUp(p, window::kButtonLeft);
        layer->Pump();
    }
    void Key(int32_t code, int32_t character = 0) {
        backend->KeyPress(code, character);
        backend->KeyRelease(code);
        layer->Pump();
    }
    // A key with Ctrl held.
    void CtrlKey(int32_t code) {
        backend->KeyPress(window::vk::kControl);
        Key(code);
        backend->KeyRelease(window::vk::kControl);
        layer->Pump();
    }
    void ShiftKey(int32_t code) {
        backend->KeyPress(window::vk::kShift);
        Key(code);
        backend->KeyRelease(window::vk::kShift);
        layer->Pump();
    }
    void Type(const std::string& ascii) {
        for (char c : ascii) {
            // Small letters share the key code of their capital, 'c' being kLetterA + 2; other
            // characters serve as their own code.
            const int32_t code = c >= 'a' && c <= 'z' ? window::vk::kLetterA + (c - 'a') : c;
            Key(code, static_cast<unsigned char>(c));
        }
    }
};

}  // namespace kv::forms::test
