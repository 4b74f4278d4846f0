/*
 * Drives simulated mouse and keyboard input through the window layer into the toolkit and checks
 * which widget hears it, in what order and with what values. Probes placed in the fixture's frame
 * append what they receive to one shared log, so a single comparison covers both the receivers and
 * the sequence. Input queued directly on the backend reaches the widgets only when the layer is
 * pumped, and the log is cleared wherever earlier input would blur the next check.
 */
#include <gtest/gtest.h>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "platform/window/KeyCodes.h"

namespace kv::toolkit::test {
namespace {

using Routing = ToolkitFixture;
using Log = std::vector<std::string>;

// The press gives A the capture, so the release over B is still reported to A, as ReleaseOutside,
// and B hears nothing. When the release falls inside A, it gets Up instead. In both cases the
// capture ends before the release is delivered.
TEST_F(Routing, PressOnOneWidgetReleaseOnAnotherFollowsCapture) {
    Probe a("A", &log), b("B", &log);
    Add(a, Rect{10, 10, 59, 39});
    Add(b, Rect{100, 10, 149, 39});
    Press(Point{20, 20});
    MoveTo(Point{110, 20});
    Release(Point{110, 20});
    // Moving off A asks it whether a drag starts; it declines.
    EXPECT_EQ(log, (Log{"A:CaptureStart", "A:Down", "A:DragQuery", "A:CaptureEnd", "A:ReleaseOutside"}));
    log.clear();
    clock.Advance(1000);  // not a double click
    Press(Point{20, 20});
    Release(Point{25, 22});
    EXPECT_EQ(log, (Log{"A:CaptureStart", "A:Down", "A:CaptureEnd", "A:Up"}));
    EXPECT_EQ(toolkit->GetCaptured(), nullptr);
}

TEST_F(Routing, AReleaseWithoutAPressDeliversNothing) {
    Probe a("A", &log);
    Add(a, Rect{10, 10, 59, 39});
    Release(Point{20, 20});
    EXPECT_TRUE(log.empty());
}

// A step toward the user is -120, which as an unsigned 16-bit number is 65536 - 120 = 65416.
TEST_F(Routing, WheelStepsAreUnsigned16Bit) {
    Probe a("A", &log);
    Add(a, Rect{10, 10, 59, 39});
    backend->Wheel(Screen(Point{20, 20}), -120);
    backend->Wheel(Screen(Point{20, 20}), 120);
    layer->Pump();
    EXPECT_EQ(log, (Log{"A:Wheel 65416", "A:Wheel 120"}));
}

TEST_F(Routing, CursorShapesFromTheWidgetUnderTheMouse) {
    Probe a("A", &log);
    Add(a, Rect{10, 10, 59, 39});
    struct Case {
        int32_t shape;
        window::CursorKind expect;
    };
    // The order matters: shape 30 leaves the cursor as it was, so its expected Hidden is what
    // shape 20 set just before.
    const Case cases[] = {
        {9, window::CursorKind::IBeam},    {20, window::CursorKind::Hidden},  // an empty entry: no cursor
        {30, window::CursorKind::Hidden},                                     // out of the table: unchanged
        {7, window::CursorKind::SizeNESW}, {1, window::CursorKind::WaitArrow},
    };
    int32_t x = 20;
    for (const Case& c : cases) {
        a.cursor = c.shape;
        // Each case moves to a new column, since the shape is taken up on a mouse move. The
        // columns 20 to 24 all lie within the probe.
        MoveTo(Point{x++, 20});
        EXPECT_EQ(backend->Cursor(), c.expect) << c.shape;
    }
    frame.Enable(false, false);
    MoveTo(Point{x, 20});
    EXPECT_EQ(backend->Cursor(), window::CursorKind::Arrow) << "a disabled frame shows the arrow";
}

// Windowless children refuse the focus: a click leaves it with the frame,
// which offers keys to its enabled children in creation order.
TEST_F(Routing, KeysGoToTheChildrenInCreationOrder) {
    Probe a("A", &log), b("B", &log), c("C", &log);
    Add(a, Rect{10, 10, 59, 39});
    Add(b, Rect{100, 10, 149, 39});
    Add(c, Rect{10, 50, 59, 79});
    Press(Point{110, 20});
    Release(Point{110, 20});
    EXPECT_EQ(toolkit->GetFocus(), &frame);
    log.clear();
    // A nonzero answer takes the key, so C never sees the 'Q' (81). With the answer back at 0
    // below, the 'R' (82) passes on from B to C.
    b.keyAnswer = 1;
    backend->KeyPress('Q');
    layer->Pump();
    EXPECT_EQ(log, (Log{"A:Key 81", "B:Key 81"})) << "the first taker ends the routing";
    log.clear();
    a.Enable(false, false);
    b.keyAnswer = 0;
    backend->KeyPress('R');
    layer->Pump();
    EXPECT_EQ(log, (Log{"B:Key 82", "C:Key 82"})) << "disabled children are passed over";
}

TEST_F(Routing, ModifierWordCarriesCapsLock) {
    EXPECT_EQ(Toolkit::ModifierWord(window::kModCtrl | window::kModCapsLock), 0x6);
    backend->KeyPress(window::vk::kControl);
    backend->KeyPress(window::vk::kCapital);
    // Caps Lock counts as toggled and stays set after its release, while Ctrl counts because it is
    // still held: 0x4 + 0x2 = 0x6.
    backend->KeyRelease(window::vk::kCapital);
    EXPECT_EQ(toolkit->GetModifierState(), 0x6);
}

TEST_F(Routing, DestroyingTheOnlyWindowSetsTheToolkitsOwnQuitFlag) {
    EXPECT_FALSE(toolkit->PumpMessages());
    EXPECT_TRUE(frame.Destroy());
    EXPECT_TRUE(toolkit->QuitRequested());
    EXPECT_TRUE(toolkit->PumpMessages());
    EXPECT_TRUE(layer->Pump()) << "the host's loop goes on";
    EXPECT_TRUE(layer->Exists(host));
}

}  // namespace
}  // namespace kv::toolkit::test
