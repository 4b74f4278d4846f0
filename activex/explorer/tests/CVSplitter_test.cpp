/*
 * Drives a splitter over four windows of a headless layer: a parent, two panes and the bar between
 * them. Each test calls Make first, since the window ids are 0 until then, and reads results back
 * through Left() or the window rectangles. The tests cover clamping and layout first, then the
 * drag sequence of begin, move and end or cancel.
 */
#include "activex/explorer/CVSplitter.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/window/HeadlessBackend.h"

namespace kv::explorer {
namespace {

class SplitterTest : public ::testing::Test {
protected:
    void Make(int32_t width, int32_t height = 200) {
        parent = layer.Create(window::kNoWindow, gfx2d::Rect{0, 0, width, height}, "parent");
        left = layer.Create(parent, gfx2d::Rect{0, 0, 10, height});
        right = layer.Create(parent, gfx2d::Rect{20, 0, 30, height});
        bar = layer.Create(parent, gfx2d::Rect{10, 0, 13, height});
        splitter.SetControls(parent, left, right, bar);
    }
    window::WindowLayer layer{std::make_unique<window::HeadlessBackend>()};
    // Holds on to the layer it is built with, so layer has to be declared above it.
    CVSplitter splitter{layer};
    window::WindowId parent = 0, left = 0, right = 0, bar = 0;
};

TEST_F(SplitterTest, PositionsAreClampedBetweenTheMinimumPanes) {
    Make(400);
    struct Case {
        int32_t wanted, expected;
    };
    // In a parent 400 wide the bar can start at 50 at the lowest and at 400 - 3 - 50 = 347 at the
    // highest.
    for (const Case c : {Case{200, 200}, Case{0, 50}, Case{-7, 50}, Case{347, 347}, Case{399, 347}}) {
        splitter.SetLeft(c.wanted);
        EXPECT_EQ(splitter.Left(), c.expected) << c.wanted;
    }
}

TEST_F(SplitterTest, LaysThePanesAndTheBarOut) {
    Make(400, 150);
    splitter.SetLeft(120);
    EXPECT_EQ(layer.GetRect(left), (gfx2d::Rect{0, 0, 120, 150}));
    EXPECT_EQ(layer.GetRect(bar), (gfx2d::Rect{120, 0, 123, 150}));
    EXPECT_EQ(layer.GetRect(right), (gfx2d::Rect{123, 0, 400, 150}));
    splitter.SetTop(30);
    EXPECT_EQ(layer.GetRect(left), (gfx2d::Rect{0, 30, 120, 150}));
    // A parent lower than the top leaves the layout as it was.
    splitter.SetTop(400);
    EXPECT_EQ(layer.GetRect(left), (gfx2d::Rect{0, 30, 120, 150}));
    splitter.SetTop(0);
    // A width of 0 falls back to the standard bar width instead of hiding the bar.
    splitter.SetWidth(0);
    EXPECT_EQ(splitter.Width(), CVSplitter::kBarWidth);
}

TEST_F(SplitterTest, ANarrowParentGivesTheRightBound) {
    Make(80);
    splitter.SetLeft(60);
    // 80 - 3 - 50 = 27 is below the left minimum of 50; when both bounds cannot hold, the right
    // one wins.
    EXPECT_EQ(splitter.Left(), 80 - CVSplitter::kBarWidth - CVSplitter::kMinPane);
}

TEST_F(SplitterTest, ResizingTheParentKeepsTheBarInBounds) {
    Make(400);
    splitter.SetLeft(340);
    layer.SetRect(parent, gfx2d::Rect{0, 0, 300, 200});
    splitter.ParentResize();
    // 340 no longer fits: the new highest position is 300 - 3 - 50 = 247.
    EXPECT_EQ(splitter.Left(), 247);
    EXPECT_EQ(layer.GetRect(right).right, 300);
}

TEST_F(SplitterTest, ALiveDragMovesThePanesAndEndsOnRelease) {
    Make(400);
    splitter.SetLeft(200);
    splitter.SetTrackSplit(true);
    splitter.BeginSplit(1);
    EXPECT_TRUE(splitter.Splitting());
    splitter.MoveSplitter(-40);
    EXPECT_EQ(splitter.Left(), 160);
    EXPECT_EQ(layer.GetRect(left).right, 160);
    // Offsets count from where the bar stands now, not from where the drag began: 200 - 40 = 160,
    // then 160 + 10 = 170.
    splitter.EndSplit(10);
    EXPECT_FALSE(splitter.Splitting());
    EXPECT_EQ(splitter.Left(), 170);
    // Moves after the release change nothing.
    splitter.MoveSplitter(50);
    EXPECT_EQ(splitter.Left(), 170);
}

TEST_F(SplitterTest, CancelGoesBackToWhereTheDragBegan) {
    Make(400);
    splitter.SetLeft(200);
    splitter.SetTrackSplit(true);
    splitter.BeginSplit(0);
    splitter.MoveSplitter(90);
    EXPECT_EQ(splitter.Left(), 290);
    splitter.CancelSplit();
    EXPECT_FALSE(splitter.Splitting());
    EXPECT_EQ(splitter.Left(), 200);
    EXPECT_EQ(layer.GetRect(left).right, 200);
}

TEST_F(SplitterTest, WithoutLiveTrackingThePanesWaitForTheRelease) {
    Make(400);
    splitter.SetLeft(200);
    splitter.BeginSplit(0);
    splitter.MoveSplitter(50);
    EXPECT_EQ(layer.GetRect(left).right, 200);
    // The bar's position has not changed during the drag, so the release gives 200 + 50 = 250 and
    // the earlier move is not added to it.
    splitter.EndSplit(50);
    EXPECT_EQ(layer.GetRect(left).right, 250);
}

}  // namespace
}  // namespace kv::explorer
