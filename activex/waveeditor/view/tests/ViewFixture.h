/*
 * Runs the view as a real child window without a screen, so tests can drive it with mouse and keys
 * and look at the result. Input enters through the headless backend, is delivered when the layer
 * is pumped, and reaches the view inside its frame; the outcome is read from the view's state, the
 * frame's back buffer or the event log. SetUp builds from the outside in, from layer and toolkit
 * over host and frame to the view, and TearDown takes view and frame down again. Time stands still
 * unless a test moves the layer's clock or the view's own now.
 */
#pragma once
// The wave view on the headless window layer: a 64 x 32 frame embedded in a
// host window, the view over the whole of it, a store of its own and wave
// files written into a private folder. Events are logged by name.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/view/WaveEditView.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::waveview::test {

// Samples 0, 1, 2, ... of n frames, the same on both channels when stereo.
inline std::vector<std::int16_t> Ramp(std::size_t n, int channels = 1) {
    std::vector<std::int16_t> s(n * size_t(channels));
    // The index divided by the channels is the frame, so stereo samples 4 and 5 both hold 2. A
    // sample read back therefore names its frame, up to 32767, the most an int16_t holds.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(i / size_t(channels));
    return s;
}

// A sine of period frames at amplitude.
inline std::vector<std::int16_t> Sine(std::size_t n, double period, double amplitude, int channels = 1) {
    std::vector<std::int16_t> s(n * size_t(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(
            std::lround(amplitude * std::sin(2 * 3.141592653589793 * double(i / size_t(channels)) / period)));
    return s;
}

struct EventLog : IWaveViewEvents {
    std::vector<std::string> names;
    void WaveEditorEvent(std::string_view name, std::string_view, std::string_view) override {
        // The name is copied, since a string_view does not keep its text alive; the other two
        // arguments are dropped.
        names.emplace_back(name);
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& s : names) n += s == name ? 1 : 0;
        return n;
    }
};

struct ViewFixture : ::testing::Test {
    static constexpr int32_t kWidth = 64, kHeight = 32;
    static constexpr toolkit::Point kAt{10, 10};  // the frame in the host

    kv::test::TempFolder folder{"kv-waveview"};
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<toolkit::Toolkit> toolkit;
    window::WindowId host = window::kNoWindow;
    waveeditor::CWaveStore store;
    toolkit::FrameWindow frame;
    std::unique_ptr<CWaveEditView> view;
    EventLog events;
    uint32_t now = 5000;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        // Taken before the layer becomes the owner; the pointer is good for as long as layer
        // lives.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        toolkit = std::make_unique<toolkit::Toolkit>(*layer);
        host = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 200, 100), "host");
        layer->Show(host, true);
        // Made before the first ASSERT, because gtest runs TearDown even after SetUp has failed,
        // and TearDown uses view. The listener below uses it as well.
        view = std::make_unique<CWaveEditView>(store, [this] { return now; });
        // Registered before the frame gets its window, so back buffers replaced from then on are
        // passed to the view.
        frame.AddBackBufferListener([this](gfx::Picture&) { view->OnBackBufferReplaced(); });
        ASSERT_TRUE(frame.CreateInWindow(*toolkit, toolkit::Rect::OfSize(kAt.x, kAt.y, kWidth, kHeight), host, 1,
                                         toolkit::kChildWindow, 0));
        ASSERT_TRUE(view->Create(toolkit::Rect::OfSize(0, 0, kWidth, kHeight), &frame, 1,
                                 toolkit::kStretchX | toolkit::kStretchY, 0));
        // Set after Create, so events of the creation itself are not logged.
        view->SetEvents(&events);
        view->SetFocus();
        layer->Pump();
    }
    void TearDown() override {
        // Events are cut off first, so taking the view down logs nothing. The view object goes
        // last, because the frame's listener refers to it until the frame is destroyed.
        view->SetEvents(nullptr);
        view->Destroy();
        frame.Destroy();
        view.reset();
    }

    std::string Wave(const std::string& name, const std::vector<std::int16_t>& samples, int channels = 1,
                     std::uint32_t rate = 44100) {
        const std::string path = (folder.Path() / name).string();
        kv::test::WriteWav(path, samples, channels, rate);
        return path;
    }
    // Clears the log after loading, so a test counts the events it causes itself. The frame count
    // in the name keeps ramps of different lengths in separate files.
    void LoadRamp(std::size_t frames, int channels = 1) {
        ASSERT_TRUE(view->Load(Wave("ramp" + std::to_string(frames) + ".wav", Ramp(frames, channels), channels)));
        events.names.clear();
    }

    // The frame's back buffer pixel as 0xRRGGBB.
    uint32_t Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = frame.GetSurface()->Row(y) + size_t(x) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    std::vector<uint8_t> Pixels() const {
        const gfx::Picture& s = *frame.GetSurface();
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < s.GetSize().y; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.GetSize().x * 3);
        return out;
    }
    std::vector<uint8_t> Column(int32_t x) const {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* p = frame.GetSurface()->Row(y) + size_t(x) * 3;
            out.insert(out.end(), p, p + 3);
        }
        return out;
    }

    // The host sits at 0, 0, so adding kAt is enough: view point 22, 3 becomes 32, 13.
    static window::Point Screen(toolkit::Point p) { return window::Point{p.x + kAt.x, p.y + kAt.y}; }
    // Pumps after the input, so the view has handled it when the call returns. Release and MoveTo
    // do the same, and Key pumps after the press and again after the release.
    void Press(toolkit::Point p, int32_t button = window::kButtonLeft) {
        backend->MouseDown(Screen(p), button);
        layer->Pump();
    }
    void Release(toolkit::Point p, int32_t button = window::kButtonLeft) {
        backend->MouseUp(Screen(p), button);
        layer->Pump();
    }
    void MoveTo(toolkit::Point p) {
        backend->MouseMove(Screen(p));
        layer->Pump();
    }
    void Key(int32_t code) {
        backend->KeyPress(code);
        layer->Pump();
        backend->KeyRelease(code);
        layer->Pump();
    }
};

}  // namespace kv::waveview::test
