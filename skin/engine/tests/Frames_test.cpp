// The rubber-band frame a scene arms for the host and the resize grip's
// frame: where the bars go, what the borders report, what a release scales.
#include <gtest/gtest.h>

#include "skin/engine/ResizerFrame.h"
#include "skin/engine/RubberBandFrame.h"

namespace kv::skin {
namespace {

using Hits = std::vector<std::string>;

// The mouse goes left of and below the start, from (10,10) to (4,30), so the x coordinates have to
// change places while the y coordinates stay in order.
TEST(RubberBandFrame, FollowsTheMouseAndHandsBackTheNormalisedRectangle) {
    RubberBandFrame f;
    f.StartFrame({.x = 10, .y = 10}, 200, 100, false);
    EXPECT_TRUE(f.Active());
    EXPECT_FALSE(f.BarsVisible()) << "the bars show with the first move";
    EXPECT_EQ(f.MouseMove(4, 30, false), Hits{});
    EXPECT_TRUE(f.BarsVisible());
    // Bars come in the order left, top, right, bottom, one pixel thick and inside the rectangle.
    // For x 4 to 10 and y 10 to 30 the right bar is at 10 - 1 = 9 and the bottom bar at 30 - 1 =
    // 29.
    EXPECT_EQ(f.Bars()[0], (FrameRect{4, 10, 1, 20}));
    EXPECT_EQ(f.Bars()[1], (FrameRect{4, 10, 6, 1}));
    EXPECT_EQ(f.Bars()[2], (FrameRect{9, 10, 1, 20}));
    EXPECT_EQ(f.Bars()[3], (FrameRect{4, 29, 6, 1}));
    EXPECT_EQ(f.HideFrame(), (RubberBandFrame::Result{4, 10, 10, 30}));
    EXPECT_FALSE(f.Active());
    EXPECT_FALSE(f.BarsVisible());
    EXPECT_EQ(f.MouseMove(50, 50, false), Hits{}) << "no frame after the hide";
    // The moving x was 4 during the drag. Hiding the frame stores the normalised corners, so it is
    // now the right edge, 10, and the ignored move to 50 has not changed it.
    EXPECT_EQ(f.MovingX(), 10);
}

// A position beyond a lock is held at the lock and reported. With locks 10 to 120 and 5 to 80, the
// move to (-5,90) gives (10,80) and two hits, the horizontal one first.
TEST(RubberBandFrame, BorderHitsOnEveryMoveBeyond) {
    const struct {
        double x, y;
        Hits hits;
        int32_t movingX, movingY;
    } moves[] = {
        {150, 40, {"FrameRightBorderHit"}, 120, 40},
        {160, 45, {"FrameRightBorderHit"}, 120, 45},
        {100, 45, {}, 100, 45},
        {-5, 90, {"FrameLeftBorderHit", "FrameBottomBorderHit"}, 10, 80},
        {30, 0, {"FrameTopBorderHit"}, 30, 5},
    };
    RubberBandFrame f;
    f.StartFrame({.x = 20, .y = 20, .lockLeft = 10, .lockRight = 120, .lockTop = 5, .lockBottom = 80}, 200, 100, false);
    // One frame takes all the moves in turn. The second hit on the right comes without a return
    // inside, so a hit is reported per move and not only on crossing the border.
    for (const auto& m : moves) {
        EXPECT_EQ(f.MouseMove(m.x, m.y, false), m.hits) << m.x << "," << m.y;
        EXPECT_EQ(f.MovingX(), m.movingX);
        EXPECT_EQ(f.MovingY(), m.movingY);
    }
}

// A constant extent fixes both ends of its axis, start and moving edge, while the other axis still
// follows the mouse.
TEST(RubberBandFrame, ConstantSizesPinTheirExtent) {
    RubberBandFrame high;
    // The start y of 50 gives way to the top lock, 5, and the moving y stays at 5 + 20 = 25 for a
    // mouse above, inside or below that band.
    high.StartFrame({.x = 40, .y = 50, .lockTop = 5, .lockBottom = 60, .constHeight = 20}, 200, 100, false);
    EXPECT_EQ(high.StartY(), 5);
    for (double y : {0.0, 12.0, 99.0}) {
        high.MouseMove(70, y, false);
        EXPECT_EQ(high.MovingY(), 25) << y;
        EXPECT_EQ(high.MovingX(), 70);
    }
    RubberBandFrame wide;
    // The same sideways: the start moves to the left lock, 8, and the moving x stays at 8 + 30 =
    // 38 although the mouse is at 150.
    wide.StartFrame({.x = 40, .y = 50, .lockLeft = 8, .constWidth = 30}, 200, 100, false);
    EXPECT_EQ(wide.StartX(), 8);
    wide.MouseMove(150, 70, false);
    EXPECT_EQ(wide.MovingX(), 38);
    EXPECT_EQ(wide.MovingY(), 70);
}

// Borders belong to the allowed area. In a scene 100 high, y = 100 arms the frame and y = 101 does
// not.
TEST(RubberBandFrame, ArmsOnlyInsideItsBordersAndUnblocked) {
    const struct {
        RubberBandFrame::Start start;
        bool blocked, armed;
        const char* what;
    } cases[] = {
        {{.x = 10, .y = 50, .lockLeft = 10, .lockRight = 100}, false, true, "on the left border"},
        {{.x = 100, .y = 100, .lockRight = 100}, false, true, "on the right and the scene's bottom edge"},
        {{.x = 9, .y = 50, .lockLeft = 10}, false, false, "left of the border"},
        {{.x = 50, .y = 101}, false, false, "below the scene"},
        {{.x = 50, .y = 50}, true, false, "a blocked scene"},
    };
    for (const auto& c : cases) {
        RubberBandFrame f;
        f.StartFrame(c.start, 200, 100, c.blocked);
        EXPECT_EQ(f.Active(), c.armed) << c.what;
        // A refused start must also leave later moves without effect, so the bars are checked
        // after a move as well.
        f.MouseMove(60, 60, false);
        EXPECT_EQ(f.BarsVisible(), c.armed) << c.what;
    }
    RubberBandFrame f;
    f.StartFrame({.x = 20, .y = 20}, 200, 100, false);
    f.MouseMove(30, 30, true);
    EXPECT_FALSE(f.BarsVisible()) << "a blocked scene ignores the mouse";
    // The refused start changes nothing: the frame armed at x = 20 keeps its start.
    f.StartFrame({.x = 500, .y = 20}, 200, 100, false);
    EXPECT_TRUE(f.Active()) << "a start outside keeps an armed frame";
    EXPECT_EQ(f.StartX(), 20);
}

// The cursor counts by its distance from where it was at the start. Going from (890,640) to
// (1090,790) adds 200 and 150, so 800 x 600 becomes 1000 x 750 with the top left corner fixed.
TEST(ResizerFrame, BarsFollowTheCursorFromTheTopLeftCorner) {
    ResizerFrame r;
    r.Start({100, 50, 800, 600}, 890, 640);
    EXPECT_EQ(r.Bars()[2], (FrameRect{899, 50, 1, 600}));
    r.Move(1090, 790);
    EXPECT_EQ(r.Bars()[0], (FrameRect{100, 50, 1, 750}));
    EXPECT_EQ(r.Bars()[1], (FrameRect{100, 50, 1000, 1}));
    EXPECT_EQ(r.Bars()[2], (FrameRect{1099, 50, 1, 750}));
    EXPECT_EQ(r.Bars()[3], (FrameRect{100, 799, 1000, 1}));
    // A move to exactly the starting position is ignored, so the last dragged size stays instead
    // of returning to 800.
    r.Move(890, 640);
    EXPECT_EQ(r.Bars()[1].width, 1000) << "back at the start leaves the frame";

    const ResizerFrame::Applied a = r.Apply();
    EXPECT_DOUBLE_EQ(a.fx, 1.25);
    EXPECT_DOUBLE_EQ(a.fy, 1.25);
    EXPECT_EQ(a.background, (FrameRect{100, 50, 1000, 750}));
    // Halves round to the even neighbour: 10 * 1.25 = 12.5 gives 12, 30 * 1.25 = 37.5 gives 38,
    // and -12.5 gives -12.
    const struct { int32_t in, out; } lefts[] = {{10, 12}, {30, 38}, {0, 0}, {-10, -12}};
    for (const auto& l : lefts) EXPECT_EQ(ResizerFrame::Scale(l.in, a.fx), l.out) << l.in;
    // A factor that is not finite leaves the value as it was.
    EXPECT_EQ(ResizerFrame::Scale(7, std::numeric_limits<double>::infinity()), 7);
}

// The minimum per side is half the start size, raised to 320 or 240, but never more than the start
// itself. A 600 x 400 start has halves of 300 and 200, so it stops at 320 x 240; a 300 x 200 start
// cannot shrink at all.
TEST(ResizerFrame, CollapsedAndSmallFramesApplyAtTheMinimum) {
    const struct {
        FrameRect start;
        int32_t dx, dy;
        int32_t width, height;
        const char* what;
    } cases[] = {
        {{0, 0, 800, 600}, -900, 0, 400, 600, "a collapsed width: half the start"},
        {{0, 0, 800, 600}, 0, -700, 800, 300, "a collapsed height"},
        {{0, 0, 800, 600}, -500, -400, 400, 300, "below half"},
        {{0, 0, 600, 400}, -400, -300, 320, 240, "never below 320 x 240"},
        {{0, 0, 300, 200}, -250, -150, 300, 200, "a start smaller than that stays"},
        {{0, 0, 800, 600}, -300, -200, 500, 400, "above the minimum as dragged"},
    };
    for (const auto& c : cases) {
        ResizerFrame r;
        r.Start(c.start, 500, 500);
        r.Move(500 + c.dx, 500 + c.dy);
        const ResizerFrame::Applied a = r.Apply();
        EXPECT_EQ(a.background.width, c.width) << c.what;
        EXPECT_EQ(a.background.height, c.height) << c.what;
        // The factor comes from the size after the minimum is applied: a width dragged to -100 is
        // applied as 400, which gives 400 / 800 = 0.5.
        EXPECT_DOUBLE_EQ(a.fx, double(c.width) / c.start.width) << c.what;
    }
    // Looks at the bars during the drag, before Apply brings in the minimum: a width of -100 is
    // drawn as 1.
    ResizerFrame pinned;
    pinned.Start({0, 0, 800, 600}, 500, 500);
    pinned.Move(-400, 500);
    EXPECT_EQ(pinned.Bars()[2].left, 1) << "the collapsed right bar sits beside the left one";
    EXPECT_EQ(pinned.Bars()[1].width, 1);

    // The drag makes the frame 10 larger on each axis, and 10 / 0 would be infinite; the factor
    // has to be 1 instead.
    ResizerFrame empty;
    empty.Start({0, 0, 0, 0}, 10, 10);
    empty.Move(20, 20);
    EXPECT_DOUBLE_EQ(empty.Apply().fx, 1) << "a zero start size never divides";
    EXPECT_DOUBLE_EQ(empty.Apply().fy, 1);
}

}  // namespace
}  // namespace kv::skin
