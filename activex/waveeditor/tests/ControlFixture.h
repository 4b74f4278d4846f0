/*
 * Builds a working control for each test and takes it down again. SetUp makes the layer, then the
 * host window, then the control inside it; the tests load generated waves and look at the view,
 * the surface or the event log.
 */
#pragma once
// The control on the headless window layer: embedded in a 120 x 40 host
// window at the screen's origin, with a store of its own, a manual clock,
// wave files in a private folder and its events logged.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/WaveEditorControl.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::waveeditor::test {

// Each sample equals its frame number, so a value tells its position. Above 32767 it wraps: frame
// 32768 holds -32768.
inline std::vector<std::int16_t> Ramp(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = std::int16_t(i);
    return s;
}

struct ControlFixture : ::testing::Test {
    static constexpr int32_t kWidth = 120, kHeight = 40;

    kv::test::TempFolder folder{"kv-wavectl"};
    // Not owned: the layer takes the backend over in SetUp.
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId host = window::kNoWindow;
    CWaveStore store;
    std::unique_ptr<CKvWaveEditorCtrlCtrl> control;
    std::vector<std::string> events;
    uint32_t now = 1000;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        host = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kWidth, kHeight), "host");
        layer->Show(host, true);
        control = std::make_unique<CKvWaveEditorCtrlCtrl>(store, [this] { return now; });
        ASSERT_TRUE(control->Create(*layer, host, KvWaveEditorCtrl::Rect{0, 0, kWidth, kHeight}));
        // Set after Create, so events raised while creating are not logged.
        control->SetEventHandler([this](std::string_view e) { events.emplace_back(e); });
        layer->Pump();
    }
    // The control's callbacks use events and now, which would otherwise be destroyed before it.
    void TearDown() override { control.reset(); }

    std::string Wave(const std::string& name, std::size_t frames) {
        const std::string path = (folder.Path() / name).string();
        kv::test::WriteWav(path, Ramp(frames), 1);
        return path;
    }
    void LoadRamp(std::size_t frames) {
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(control->Load(Wave("ramp" + std::to_string(frames) + ".wav", frames)), 1);
        events.clear();
    }
};

}  // namespace kv::waveeditor::test
