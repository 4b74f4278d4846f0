#include <gtest/gtest.h>

#include <memory>

#include "platform/window/Clock.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::window {
namespace {

// The wait ends at once when there is something to do: input from the
// window system or a call posted for the next pump.
TEST(IdleWait, SleepsTheWholeTimeOnlyWhenNothingWaits) {
    struct Case {
        const char* what;
        bool input, posted;
        uint32_t ms, slept;
    };
    const Case cases[] = {
        {"nothing", false, false, 50, 50},
        {"input queued", true, false, 50, 0},
        {"a posted call", false, true, 50, 0},
        {"no time", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock(1000);
        auto b = std::make_unique<HeadlessBackend>(Size{200, 100});
        HeadlessBackend& backend = *b;
        WindowLayer layer(std::move(b), &clock);
        const WindowId w = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "w", 0xFF000000u);
        layer.Show(w, true);
        layer.Pump();
        if (c.input) backend.MouseMove({10, 10});
        if (c.posted) layer.Post([] {});
        layer.WaitForInput(c.ms);
        EXPECT_EQ(clock.NowMs() - 1000, c.slept);
    }
}

TEST(IdleWait, ThePumpCountsTheEventsItDispatched) {
    auto b = std::make_unique<HeadlessBackend>(Size{200, 100});
    HeadlessBackend& backend = *b;
    WindowLayer layer(std::move(b));
    const WindowId w = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "w", 0xFF000000u);
    layer.Show(w, true);
    layer.Pump();
    const uint64_t before = layer.EventsDispatched();
    layer.Pump();
    EXPECT_EQ(layer.EventsDispatched(), before);
    backend.MouseMove({10, 10});
    backend.MouseMove({12, 10});
    layer.Pump();
    EXPECT_EQ(layer.EventsDispatched(), before + 2);
}

// A window that animates keeps the program drawing while it is shown, and
// is forgotten with the window.
TEST(IdleWait, AShownAnimatingWindowIsSeenUntilItStopsOrGoes) {
    WindowLayer layer(std::make_unique<HeadlessBackend>(Size{200, 100}));
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "top", 0xFF000000u);
    const WindowId view = layer.Create(top, Rect::FromSize(0, 0, 50, 50), "view", 0xFF000000u);
    layer.Show(view, true);
    layer.SetAnimating(view, true);
    EXPECT_FALSE(layer.Animating()) << "its parent is hidden";
    layer.Show(top, true);
    EXPECT_TRUE(layer.Animating());
    // A frame composed now says so: the window system's notes tell a reader
    // at once that something still moves after it.
    EXPECT_TRUE(layer.GetComposition(top).animating);
    layer.SetAnimating(view, false);
    EXPECT_FALSE(layer.Animating());
    EXPECT_FALSE(layer.GetComposition(top).animating);
    layer.SetAnimating(view, true);
    layer.Destroy(view);
    EXPECT_FALSE(layer.Animating());
    layer.SetAnimating(view, true);  // a window that is gone: nothing
    EXPECT_FALSE(layer.Animating());
}

}  // namespace
}  // namespace kv::window
