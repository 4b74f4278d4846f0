/*
 * Checks the toolkit's timers, drags, tooltips and deferred calls from outside. Time moves only
 * when a test advances the manual clock, and due work runs only when the test calls RunTimers or
 * Tick, so limits can be tested to the millisecond. Results are read from the probes' log, which
 * is cleared before a step whose exact sequence matters.
 */
#include <gtest/gtest.h>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "gfx/picturekit/BitmapFont.h"
#include "platform/window/KeyCodes.h"

namespace kv::toolkit::test {
namespace {

using Services = ToolkitFixture;
using Log = std::vector<std::string>;

// With the timer set at t, it is due at t + 20 and does not fire at that moment. At t + 121 it
// fires once and is next due at t + 141. MsUntilDue gives 21 rather than 20 because a timer fires
// only once its due time has passed.
TEST_F(Services, ALateTimerFiresOnceAndIsDueOnePeriodAfterNow) {
    Probe w("W", &log);
    Add(w, Rect{10, 10, 59, 39});
    toolkit->SetWidgetTimer(&w, 20, false);
    clock.Advance(20);
    toolkit->RunTimers();
    EXPECT_TRUE(log.empty()) << "due now is not yet late";
    clock.Advance(1 + 5 * 20);
    toolkit->RunTimers();
    toolkit->RunTimers();
    EXPECT_EQ(log, (Log{"W:Tick"})) << "five periods late: once";
    EXPECT_EQ(toolkit->MsUntilDue(), std::optional<uint32_t>(21));
    toolkit->SetWidgetTimer(&w, 0, true);
    EXPECT_EQ(toolkit->MsUntilDue(), std::optional<uint32_t>(21)) << "period 0 changes nothing";
    w.tickAnswer = 0;
    clock.Advance(21);
    toolkit->RunTimers();
    EXPECT_FALSE(toolkit->HasTimer(&w)) << "a Tick answering 0 ends the timer";
    EXPECT_EQ(toolkit->MsUntilDue(), std::nullopt);
}

TEST_F(Services, DragsStartAtTheThresholdAndDropInOrder) {
    Probe a("A", &log), b("B", &log);
    Add(a, Rect{10, 10, 59, 39});
    Add(b, Rect{100, 10, 149, 39});
    a.dragSource = true;
    b.acceptsDrops = true;
    Press(Point{20, 20});
    // Three pixels on both axes is about 4.2 in a straight line, yet starts no drag: the threshold
    // of 4 is not the straight-line distance.
    MoveTo(Point{23, 23});
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:DragQuery"), 0) << "3 pixels: no drag";
    MoveTo(Point{24, 20});
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:DragQuery"), 1) << "4 pixels";
    MoveTo(Point{110, 20});
    log.clear();
    Release(Point{110, 20});
    // The source loses the capture first, then the target gets the data. Only after that does the
    // source hear a drop without data but with the move flag, and last the release outside itself.
    EXPECT_EQ(log, (Log{"A:CaptureEnd", "B:Drop data", "A:Drop none move", "A:ReleaseOutside"}));

    // A drop on the source itself reaches only the source, with the move flag.
    log.clear();
    // Keeps the second press on the same point from pairing with the first as a double click.
    clock.Advance(1000);
    a.acceptsDrops = true;
    Press(Point{20, 20});
    MoveTo(Point{30, 20});
    backend->KeyPress(window::vk::kControl);
    Release(Point{30, 20});
    // The count matches whole entries, so a drop logged as "A:Drop data move" would not be
    // counted.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Drop data"), 1) << "Ctrl alone copies";
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:Drop data"), 0);
}

TEST_F(Services, DestroyingTheSourceEndsTheDragWithoutDrops) {
    Probe b("B", &log);
    auto a = std::make_unique<Probe>("A", &log);
    Add(*a, Rect{10, 10, 59, 39});
    Add(b, Rect{100, 10, 149, 39});
    a->dragSource = true;
    b.acceptsDrops = true;
    Press(Point{20, 20});
    MoveTo(Point{110, 20});
    ASSERT_EQ(std::count(log.begin(), log.end(), "A:DragQuery"), 1);
    a.reset();
    EXPECT_FALSE(toolkit->DragPending());
    log.clear();
    // The release is over B, which accepts drops. The empty log shows that B gets neither the drop
    // nor a button event.
    Release(Point{110, 20});
    EXPECT_TRUE(log.empty());
}

TEST_F(Services, TooltipsAfterFourHundredMillisecondsOfRest) {
    gfx::BitmapFont font;
    ASSERT_TRUE(font.Load(KV_PEAKVIEW_FONT));
    toolkit->SetTooltipFont(&font);
    toolkit->SetTooltipStyles(gfx::PaintStyle::OfRgb(0xFFFFFF), gfx::PaintStyle::OfRgb(0x202020),
                              gfx::PaintStyle::OfRgb(0xC0C0C0));
    Probe a("A", &log);
    a.tip = "Tip";
    Add(a, Rect{10, 10, 99, 59});
    MoveTo(Point{20, 20});
    log.clear();
    clock.Advance(399);
    toolkit->Tick();
    EXPECT_TRUE(log.empty()) << "399 ms";
    EXPECT_EQ(toolkit->MsUntilDue(), std::optional<uint32_t>(1));
    clock.Advance(1);
    toolkit->Tick();
    EXPECT_EQ(log, (Log{"A:GetTooltip"}));
    ASSERT_EQ(toolkit->GetTooltipWidget(), &a);
    EXPECT_TRUE(toolkit->ShowsTooltipOn(frame));
    const Rect box = toolkit->GetTooltipBox();
    EXPECT_EQ(box.top, 20) << "vertical anchor 0: below the point";
    EXPECT_EQ(box.left, 20 - box.Width() / 2) << "horizontal anchor 1: centred";
    const gfx2d::SurfaceView screen = layer->GetSurface(frame.GetWindowId());
    // The outline added over a quarter of the black beneath, at alpha 255.
    EXPECT_EQ(screen.GetPixel(box.left, box.top) & 0xFFFFFFu, ((0xC0u * 255) >> 8) * 0x010101u);

    // A key removes it, and it stays away on the same widget.
    frame.SetFocus();
    backend->KeyPress('K');
    layer->Pump();
    EXPECT_FALSE(toolkit->ShowsTooltipOn(frame));
    EXPECT_EQ(screen.GetPixel(box.left, box.top) & 0xFFFFFFu, 0u) << "the frame's own pixels again";
    log.clear();
    // Well past the 400 ms, but the pointer has not left the widget, so it is not asked again.
    clock.Advance(1000);
    toolkit->Tick();
    EXPECT_TRUE(log.empty());
    // Moving on to nothing forgets the widget.
    MoveTo(Point{150, 80});
    // The point (150, 80) lies outside the probe's 10..99 by 10..59, so only the frame is under
    // the pointer.
    toolkit->Tick();
    EXPECT_EQ(toolkit->GetTooltipWidget(), nullptr);
}

// Each call arrives at its receiver's hook as a Command event with the posted number as argument.
// Destroying a receiver removes its waiting call, so the second Tick delivers 3 at once and is not
// spent on the dead entry.
TEST_F(Services, DeferredCallsRunOneATickAndForgetDestroyedReceivers) {
    std::vector<intptr_t> got;
    Widget w, gone;
    w.SetHook([&got](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind != EventKind::Command) return std::nullopt;
        got.push_back(e.argument);
        return 1;
    });
    Add(w, Rect::OfSize(0, 0, 10, 10));
    Add(gone, Rect::OfSize(20, 0, 10, 10));
    toolkit->PostDeferredCall(7, 1, &w);
    toolkit->PostDeferredCall(7, 2, &gone);
    toolkit->PostDeferredCall(7, 3, &w);
    gone.Destroy();
    toolkit->Tick();
    EXPECT_EQ(got, (std::vector<intptr_t>{1}));
    toolkit->Tick();
    EXPECT_EQ(got, (std::vector<intptr_t>{1, 3}));
}

}  // namespace
}  // namespace kv::toolkit::test
