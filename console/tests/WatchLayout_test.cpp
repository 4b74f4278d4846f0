/*
 * Drives the watch view's layout arithmetic without a window. Client and content sizes set how far
 * the rows can scroll, presses and drags move the column borders, and the resulting pixel
 * positions are read back. State carries over from call to call within a test, so the expected
 * numbers depend on the order of the steps.
 */
#include "console/WatchLayout.h"

#include <gtest/gtest.h>

#include <array>

namespace kv::console {
namespace {

TEST(WatchLayout, ShortContentKeepsTheTop) {
    WatchLayout layout;
    layout.SetClient(300, 200);
    layout.SetContent(3, 16);
    for (ScrollAction a : {ScrollAction::LineDown, ScrollAction::PageDown, ScrollAction::Bottom, ScrollAction::End}) {
        layout.Scroll(a);
        EXPECT_EQ(layout.Position(), 0);
    }
    layout.Scroll(ScrollAction::Thumb, 500);
    EXPECT_EQ(layout.Position(), 0);
}

TEST(WatchLayout, ScrollingStaysInTheRange) {
    WatchLayout layout;
    layout.SetClient(300, 100);
    layout.SetContent(20, 10);  // 200 pixels of rows
    struct Step {
        ScrollAction action;
        int32_t thumb;
        int32_t position;
    };
    // 200 pixels of rows in a client of 100 leave positions 0 to 100. Each step starts where the
    // last one ended: a page down from 10 would reach 110 and is cut to 100.
    const Step steps[] = {
        {ScrollAction::LineDown, 0, 10}, {ScrollAction::PageDown, 0, 100}, {ScrollAction::PageDown, 0, 100},
        {ScrollAction::LineUp, 0, 90},   {ScrollAction::Thumb, 42, 42},    {ScrollAction::Top, 0, 0},
        {ScrollAction::LineUp, 0, 0},    {ScrollAction::Bottom, 0, 100},   {ScrollAction::PageUp, 0, 0},
        {ScrollAction::Thumb, -5, 0},
    };
    for (const Step& s : steps) {
        layout.Scroll(s.action, s.thumb);
        EXPECT_EQ(layout.Position(), s.position) << static_cast<int>(s.action);
    }
    layout.Scroll(ScrollAction::Bottom);
    // 15 rows of 10 leave 150 - 100 = 50, below the old position of 100.
    layout.SetContent(15, 10);
    EXPECT_EQ(layout.Position(), 50) << "fewer rows pull the position back";
    EXPECT_EQ(layout.FirstRowY(), 2 - 50);
}

TEST(WatchLayout, DraggedBordersKeepTheirColumnsAndPushTheRest) {
    WatchLayout layout;
    EXPECT_FALSE(layout.PressAt(150)) << "no border near";
    ASSERT_TRUE(layout.PressAt(195));  // t2 grabbed 5 pixels left of it
    // The 5 pixels of the grab are kept, so this asks for 5 and is held at 100 + 20 = 120; below,
    // 245 gives 250.
    EXPECT_TRUE(layout.DragTo(0));
    EXPECT_EQ(layout.Tabs(), (std::array<int32_t, 4>{2, 100, 120, 220})) << "stops 20 right of t1, t3 follows";
    EXPECT_TRUE(layout.DragTo(245));
    EXPECT_EQ(layout.Tabs(), (std::array<int32_t, 4>{2, 100, 250, 350}));
    layout.Release();
    EXPECT_FALSE(layout.DragTo(400));

    ASSERT_TRUE(layout.PressAt(109));  // t1, at the edge of the grab distance
    layout.DragTo(0);
    EXPECT_EQ(layout.Tabs()[0], 2) << "t0 never moves";
    EXPECT_EQ(layout.Tabs()[1], 22);
    layout.ResetTabs();
    EXPECT_EQ(layout.Tabs(), WatchLayout::kDefaultTabs);
}

}  // namespace
}  // namespace kv::console
