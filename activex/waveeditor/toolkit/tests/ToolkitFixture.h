/*
 * Gives toolkit tests a complete headless setup to drive with mouse input. Press, MoveTo and
 * Release take frame points, shift them to screen points, feed them to the backend and pump the
 * layer, so the widgets have heard the event when the call returns. Probe hooks turn what arrives
 * into "name:what" entries in the shared log, which tests compare with an exact sequence. SetUp
 * must finish before a widget can be added, because Add uses the frame as parent.
 */
#pragma once
// A toolkit over a headless window layer (1024 x 768 screen, manual clock)
// with a host window at the screen's origin and a frame embedded in it at
// (10, 10), and widgets that write what they hear into one log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit::test {

// The strings are part of the logs that tests expect. Kinds not listed give null, and the hook
// then logs nothing for them.
inline const char* KindName(EventKind k) {
    switch (k) {
        case EventKind::CaptureStart:
            return "CaptureStart";
        case EventKind::CaptureEnd:
            return "CaptureEnd";
        case EventKind::LButtonDown:
            return "Down";
        case EventKind::LButtonUp:
            return "Up";
        case EventKind::LButtonDblClk:
            return "DblClk";
        case EventKind::ReleaseOutside:
            return "ReleaseOutside";
        case EventKind::MouseWheel:
            return "Wheel";
        case EventKind::KeyDown:
            return "Key";
        case EventKind::MouseEnter:
            return "Enter";
        case EventKind::MouseLeave:
            return "Leave";
        case EventKind::MouseMove:
            return "Move";
        case EventKind::DragQuery:
            return "DragQuery";
        case EventKind::DragOver:
            return "DragOver";
        case EventKind::Drop:
            return "Drop";
        case EventKind::GetTooltip:
            return "GetTooltip";
        case EventKind::Tick:
            return "Tick";
        case EventKind::RButtonDown:
            return "RDown";
        default:
            return nullptr;
    }
}

// A widget whose hook notes the events of KindName, and answers what the
// test sets.
struct Probe : Widget {
    std::string name;
    std::vector<std::string>* log = nullptr;
    int32_t keyAnswer = 0;
    int32_t cursor = -1;        // GetCursorShape sets it when not -1
    bool dragSource = false;    // DragQuery fills the data
    bool acceptsDrops = false;  // DragOver answers
    std::string tip;            // GetTooltip's text
    int32_t tickAnswer = 1;

    // The hook captures this, so a probe has to stay at its address once it is built. The first
    // switch logs and the second answers, except that wheel, drop and key events are answered
    // straight from the first.
    Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {
        SetHook([this](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
            const char* k = KindName(e.kind);
            switch (e.kind) {
                case EventKind::MouseMove:
                case EventKind::MouseEnter:
                case EventKind::MouseLeave:
                case EventKind::DragOver:
                    // Left out of the log although KindName has names for them, so moving the
                    // pointer adds none of these entries to an expected sequence. DragOver still
                    // gets its answer below.
                    break;
                case EventKind::MouseWheel:
                    Note(std::string(k) + " " + std::to_string(e.delta));
                    return std::nullopt;
                case EventKind::Drop:
                    // Gives "B:Drop data" for a drop that carries data, and "A:Drop none move" for
                    // one with no data and a nonzero value.
                    Note(std::string(k) + (e.drag != nullptr ? " data" : " none") + (e.value ? " move" : ""));
                    return 1;
                case EventKind::KeyDown:
                    Note(std::string(k) + " " + std::to_string(e.key));
                    return keyAnswer;
                default:
                    if (k != nullptr) Note(k);
            }
            switch (e.kind) {
                case EventKind::DragQuery:
                    // One default item is enough for the data not to be empty.
                    if (dragSource) e.drag->items.push_back(std::make_unique<DragData::Item>());
                    return dragSource ? 1 : 0;
                case EventKind::DragOver:
                    return acceptsDrops ? 1 : 0;
                case EventKind::GetTooltip:
                    e.tooltip->text = tip;
                    return tip.empty() ? 0 : 1;
                case EventKind::Tick:
                    return tickAnswer;
                default:
                    return std::nullopt;
            }
        });
    }
    void Note(const std::string& what) {
        if (log != nullptr) log->push_back(name + ":" + what);
    }
    void GetCursorShape(int32_t& index) override {
        if (cursor != -1) index = cursor;
    }
};

// Members go in reverse order of declaration: the frame first, then the toolkit, then the layer
// that the toolkit refers to, and the clock after the layer that holds its address.
struct ToolkitFixture : ::testing::Test {
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<Toolkit> toolkit;
    window::WindowId host = window::kNoWindow;
    std::vector<std::string> log;
    FrameWindow frame;

    static constexpr Point kFrameAt{10, 10};

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        // Taken before the move below, since the layer owns the backend from then on.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        toolkit = std::make_unique<Toolkit>(*layer);
        host = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 400, 300), "host");
        layer->Show(host, true);
        ASSERT_TRUE(
            frame.CreateInWindow(*toolkit, Rect::OfSize(kFrameAt.x, kFrameAt.y, 200, 100), host, 1, kChildWindow, 0));
        // Handles what creating and showing the windows queued, before the test body starts.
        layer->Pump();
    }
    // Runs after the test body's own widgets are gone, while the toolkit and layer still exist.
    void TearDown() override { frame.Destroy(); }

    // Screen point of a frame point.
    static window::Point Screen(Point p) { return window::Point{p.x + kFrameAt.x, p.y + kFrameAt.y}; }
    // Frame point (20, 20) goes in as screen point (30, 30).
    void Press(Point p) {
        backend->MouseDown(Screen(p), window::kButtonLeft);
        layer->Pump();
    }
    void Release(Point p) {
        backend->MouseUp(Screen(p), window::kButtonLeft);
        layer->Pump();
    }
    void MoveTo(Point p) {
        backend->MouseMove(Screen(p));
        layer->Pump();
    }
    // A child of the frame at rect, shown.
    void Add(Widget& w, const Rect& rect, uint32_t style = 0) { ASSERT_TRUE(w.Create(rect, &frame, 1, style, 0)); }
};

}  // namespace kv::toolkit::test
