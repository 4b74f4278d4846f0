/*
 * Checks how a frame window is placed, created, sized and presented, working on the toolkit,
 * window layer, host window and ready-made frame that the fixture supplies. Placement is tried
 * first as plain arithmetic through the static PlaceOnScreen and then through an actual Create.
 * The later tests move or resize the shared frame and read back its rects, its back buffer and,
 * after a Pump, the pixels of its window.
 */
#include "activex/waveeditor/toolkit/FrameWindow.h"

#include <gtest/gtest.h>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "gfx/picturekit/Brush.h"

namespace kv::toolkit::test {
namespace {

using Frames = ToolkitFixture;

TEST(FramePlacement, CentresAndKeepsOnTheScreen) {
    struct Case {
        const char* name;
        Rect rect;
        int32_t flags;
        Point mouse;
        Point topLeft;
    };
    const Point screen{1024, 768};
    // Rects include their right and bottom edges, so the last column of this screen is 1023.
    // Centring 300 x 200 gives (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284. Around the mouse
    // at (5, 5) a box of 100 would start at -45 and is held at 0; one 100 wide that ends at 1099
    // is pushed back to 1024 - 100 = 924.
    const Case cases[] = {
        {"centred on the screen", Rect::OfSize(0, 0, 300, 200), 0x09, {0, 0}, {362, 284}},
        {"centred on the mouse near the corner", Rect::OfSize(0, 0, 100, 100), 0x18, {5, 5}, {0, 0}},
        {"right edge past the screen", Rect{1000, 10, 1099, 59}, 0, {0, 0}, {924, 10}},
        {"bottom edge past the screen", Rect{0, 700, 99, 799}, 0, {0, 0}, {0, 668}},
        {"left of the screen", Rect{-30, 10, 69, 59}, 0, {0, 0}, {0, 10}},
    };
    for (const Case& c : cases) {
        const Rect r = FrameWindow::PlaceOnScreen(c.rect, c.flags, screen, c.mouse);
        EXPECT_EQ((Point{r.left, r.top}), c.topLeft) << c.name;
        EXPECT_EQ(r.Width(), c.rect.Width()) << c.name;
        EXPECT_LE(r.right, 1023) << c.name;
    }
}

TEST_F(Frames, ARefusedCreationLeavesNoWindowAndNoMapEntry) {
    FrameWindow refused;
    // Answering 0 to Create vetoes the window; giving no answer leaves the other events at their
    // defaults.
    refused.SetHook([](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind == EventKind::Create) return 0;
        return std::nullopt;
    });
    const size_t windows = layer->GetChildren(host).size();
    EXPECT_FALSE(refused.CreateInWindow(*toolkit, Rect::OfSize(0, 0, 50, 50), host, 1, kChildWindow, 0));
    EXPECT_EQ(refused.GetWindowId(), window::kNoWindow);
    EXPECT_EQ(layer->GetChildren(host).size(), windows);
    // This probe relies on window ids being handed out in sequence.
    EXPECT_EQ(toolkit->FindWindow(frame.GetWindowId() + 1), nullptr);
    EXPECT_EQ(toolkit->FindWindow(frame.GetWindowId()), &frame);
    EXPECT_FALSE(frame.CreateInWindow(*toolkit, Rect::OfSize(0, 0, 50, 50), host, 1, kChildWindow, 0))
        << "a frame has one window";
}

TEST_F(Frames, TopLevelFramesArePlacedOnTheLayersScreen) {
    FrameWindow popup;
    ASSERT_TRUE(popup.Create(Rect::OfSize(0, 0, 300, 200), &frame, 0x09, 0, 0));
    EXPECT_EQ(popup.GetRect(), (Rect::OfSize(362, 284, 300, 200)));
    EXPECT_EQ(layer->Parent(popup.GetWindowId()), window::kNoWindow);
    EXPECT_EQ(layer->GetOwner(popup.GetWindowId()), frame.GetWindowId()) << "owned by the host's frame";
    popup.SetShowState(3, false);
    popup.SetShowState(4, false);
    EXPECT_EQ(popup.GetRect(), (Rect{0, 0, 1023, 767})) << "maximise then restore keeps the full area";
}

// The frame is 90 high, so its rows run from 0 to 89. Pieces 8 high take rows off both ends: the
// client area starts at 8 and ends at 89 - 8 = 81, while the full width of 0 to 179 remains.
TEST_F(Frames, BorderPiecesShrinkTheClientArea) {
    gfx::Picture top, bottom;
    ASSERT_TRUE(top.Create(Point{5, 8}, 3, true));
    ASSERT_TRUE(bottom.Create(Point{5, 8}, 3, true));
    frame.SetBorderPiece(0, &top);
    frame.SetBorderPiece(4, &bottom);
    frame.SetBorderPiece(8, &top);
    frame.Move(Rect::OfSize(10, 10, 180, 90), true);
    EXPECT_EQ(frame.GetClientRect(), (Rect{0, 8, 179, 81}));
}

// What a child paints reaches the host window's pixels through the frame's
// back buffer; a resize tells the buffer's listeners.
TEST_F(Frames, PaintingIsPresentedAndResizesAreAnnounced) {
    Widget w;
    w.SetHook([](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind != EventKind::Paint) return std::nullopt;
        gfx::Brush(gfx::PaintStyle::OfRgb(0x2080C0)).FillRect(*e.context, Rect{0, 0, 9, 9});
        return 1;
    });
    Add(w, Rect::OfSize(20, 30, 10, 10));
    layer->Pump();
    const gfx2d::SurfaceView screen = layer->GetSurface(frame.GetWindowId());
    EXPECT_EQ(screen.GetPixel(25, 35) & 0xFFFFFFu, 0x2080C0u);
    // The widget covers columns 20 to 29, so column 19 is the first one outside it and must keep
    // the background.
    EXPECT_EQ(screen.GetPixel(19, 35) & 0xFFFFFFu, 0u);
    for (const int32_t y : {0, 1, 99}) EXPECT_EQ(screen.GetPixel(5, y) & 0xFFFFFFu, 0u) << y;

    int announced = 0;
    gfx::Picture* latest = nullptr;
    const int id = frame.AddBackBufferListener([&](gfx::Picture& p) {
        ++announced;
        latest = &p;
    });
    frame.Move(Rect::OfSize(10, 10, 150, 80), true);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(latest, frame.GetSurface());
    EXPECT_EQ(frame.GetSurface()->GetSize(), (Point{150, 80}));
    frame.Move(Rect::OfSize(12, 10, 150, 80), true);
    EXPECT_EQ(announced, 1) << "a move without resize keeps the buffer";
    // The listener holds references to this test's locals, so it must go before they do.
    frame.RemoveBackBufferListener(id);
}

}  // namespace
}  // namespace kv::toolkit::test
