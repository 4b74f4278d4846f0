/*
 * Checks the widget tree: size limits, anchors, hit testing, creation and destruction, show states
 * and draw contexts. Most tests hang plain widgets or probes under the fixture's frame, change one
 * thing and read the geometry or state back. Hooks stand in for widget subclasses, and their
 * answer decides whether a step such as creating or closing goes ahead. Rectangles include their
 * right and bottom edges, so (20, 10, 39, 29) is 20 by 20.
 */
#include "activex/waveeditor/toolkit/Widget.h"

#include <gtest/gtest.h>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "gfx/picturekit/MaskedPicture.h"

namespace kv::toolkit::test {
namespace {

using WidgetTree = ToolkitFixture;

// Each axis is clamped on its own: (50, 3) keeps its width and only the height rises to 4. The
// widget needs no parent for this.
TEST_F(WidgetTree, SizesAreClampedToTheLimits) {
    struct Case {
        Point proposed, expect;
    };
    const Case cases[] = {{{0, 0}, {4, 4}}, {{5000, 5000}, {4096, 3072}}, {{50, 3}, {50, 4}}};
    for (const Case& c : cases) {
        Widget w;
        Point size = c.proposed;
        w.AdjustSize(size);
        EXPECT_EQ(size, c.expect);
    }
}

// The parent grows or shrinks; the child follows its anchors.
TEST_F(WidgetTree, ChildrenFollowTheirAnchors) {
    struct Case {
        const char* name;
        uint32_t style;
        Point grow;
        Rect expect;  // child at (20, 10, 39, 29) before
    };
    // Halving rounds down, not toward zero: a shrink of 3 moves the child by -2, so left goes from
    // 20 to 18. Division would give -1 and 19.
    const Case cases[] = {
        {"half right, grow 10", kMoveHalfX, {10, 0}, {25, 10, 44, 29}},
        {"half right, shrink 3: arithmetic halving", kMoveHalfX, {-3, 0}, {18, 10, 37, 29}},
        {"half down, shrink 3", kMoveHalfY, {0, -3}, {20, 8, 39, 27}},
        {"stay right", kMoveX, {10, 5}, {30, 10, 49, 29}},
        {"stay bottom", kMoveY, {10, 5}, {20, 15, 39, 34}},
        {"stretch both", kStretchX | kStretchY, {10, 5}, {20, 10, 49, 34}},
        {"proportional, right and bottom follow", kProportional, {10, 6}, {20, 10, 49, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget parent, child;
        Add(parent, Rect::OfSize(0, 0, 100, 60));
        // Here the left and top edges stay, while right and bottom take the whole growth: 39 + 10
        // is 49 and 29 + 6 is 35.
        if (c.style == kProportional) child.SetAnchors(0, 1, 0, 1, 1, 1);
        ASSERT_TRUE(child.Create(Rect{20, 10, 39, 29}, &parent, 1, c.style, 0));
        // The growth is added to the parent's starting size of 100 by 60, and this move is what
        // makes the child follow.
        parent.Move(Rect::OfSize(0, 0, 100 + c.grow.x, 60 + c.grow.y), false);
        EXPECT_EQ(child.GetRect(), c.expect);
    }
}

TEST_F(WidgetTree, OverlapGoesToTheEarlierChildAndMasksDecideHits) {
    Probe a("A", &log), b("B", &log);
    Add(a, Rect{10, 10, 59, 39});
    Add(b, Rect{40, 20, 99, 49});
    Point p{45, 25};
    // The point lies in both probes, and A wins because it was added first. ChildAt also rewrites
    // the point: 45 - 10 is 35 and 25 - 10 is 15.
    EXPECT_EQ(frame.ChildAt(p), &a);
    EXPECT_EQ(p, (Point{35, 15})) << "in the child's content coordinates";
    Point outside{150, 90};
    EXPECT_EQ(frame.ChildAt(outside), &frame);
    EXPECT_EQ(outside, (Point{150, 90}));

    Widget masked;
    Add(masked, Rect::OfSize(110, 0, 2, 1), kOwnSurface | kMaskedSurface);
    auto* surface = dynamic_cast<gfx::MaskedPicture*>(masked.GetSurface());
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->MaskMatches());
    // GetMask gives read-only access, hence the cast. The two values sit on either side of the
    // limit: 127 is a miss and 128 a hit.
    const_cast<uint8_t&>(surface->GetMask()[0]) = 127;
    const_cast<uint8_t&>(surface->GetMask()[1]) = 128;
    EXPECT_FALSE(masked.HitTest(Point{0, 0}));
    EXPECT_TRUE(masked.HitTest(Point{1, 0}));
    EXPECT_FALSE(masked.HitTest(Point{4, 0})) << "outside the widget";
    Point hole{110, 0};
    EXPECT_EQ(frame.ChildAt(hole), &frame) << "a click in the mask's hole reaches what lies beneath";
    b.Enable(false, false);
    // Only B covers this point, since A ends at column 59, so A cannot take the hit instead.
    Point onB{90, 45};
    EXPECT_EQ(frame.ChildAt(onB), &frame) << "disabled widgets are not hit";
}

// The child that agrees comes before the one that refuses. It is still there afterwards, so a
// refusal has to be found before the first child is destroyed.
TEST_F(WidgetTree, ARefusingChildKeepsTheWholeTree) {
    Widget parent, keeper, other;
    Add(parent, Rect::OfSize(0, 0, 50, 50));
    ASSERT_TRUE(other.Create(Rect::OfSize(0, 0, 10, 10), &parent, 1, 0, 0));
    ASSERT_TRUE(keeper.Create(Rect::OfSize(10, 0, 10, 10), &parent, 1, 0, 0));
    keeper.SetHook([](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind == EventKind::CanClose) return 0;
        return std::nullopt;
    });
    EXPECT_FALSE(parent.Destroy());
    EXPECT_TRUE(parent.IsCreated());
    EXPECT_TRUE(other.IsCreated());
    EXPECT_EQ(parent.GetChildren().size(), 2u);
    // An empty hook takes the refusal away, and the same Destroy call now succeeds.
    keeper.SetHook({});
    EXPECT_TRUE(parent.Destroy());
    EXPECT_FALSE(other.IsCreated());
    EXPECT_TRUE(frame.GetChildren().empty());
}

// A host may end its toolkit before the widgets it made: the open frame
// closes with it and nothing keeps a pointer into it.
TEST(WidgetLifetime, WidgetsMayOutliveTheToolkit) {
    window::ManualClock clock;
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(), &clock);
    FrameWindow frame;
    Widget child;
    {
        Toolkit toolkit(layer);
        ASSERT_TRUE(frame.CreateInWindow(toolkit, Rect::OfSize(0, 0, 50, 50), window::kNoWindow, 1, 0, 0));
        ASSERT_TRUE(child.Create(Rect::OfSize(0, 0, 10, 10), &frame, 1, 0, 0));
        // Leaves a running timer behind, so the toolkit ends while it still has work noted for
        // this widget.
        child.StartTimer(20, true);
    }
    EXPECT_EQ(frame.GetToolkit(), nullptr);
    EXPECT_EQ(child.GetToolkit(), nullptr);
    EXPECT_FALSE(child.IsCreated());
}

// The hook has to be set before Create in order to hear the Create event. Answering 0 makes Create
// fail, and the parent's list must not keep the widget. A null parent is refused as well.
TEST_F(WidgetTree, RefusedCreationLeavesNoChild) {
    Widget w;
    w.SetHook([](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind == EventKind::Create) return 0;
        return std::nullopt;
    });
    EXPECT_FALSE(w.Create(Rect::OfSize(0, 0, 10, 10), &frame, 1, 0, 0));
    EXPECT_TRUE(frame.GetChildren().empty());
    Widget orphan;
    EXPECT_FALSE(orphan.Create(Rect::OfSize(0, 0, 10, 10), nullptr, 1, 0, 0));
}

TEST_F(WidgetTree, ShowStatesAndDrawContexts) {
    Widget w;
    int shows = 0;
    w.SetHook([&shows](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        // The comparison adds 1 for a Show event and 0 for others. Hiding sends Show too, which is
        // why state 0 brings the count to 1.
        shows += e.kind == EventKind::Show;
        return std::nullopt;
    });
    Add(w, Rect::OfSize(30, 20, 40, 30));
    w.SetShowState(1, true);
    EXPECT_EQ(shows, 0) << "already visible: nothing, not even OnShow";
    w.SetShowState(5, true);
    EXPECT_EQ(shows, 0) << "out of range";
    w.SetShowState(0, true);
    EXPECT_EQ(shows, 1);
    w.SetShowState(1, true);

    // A windowless child draws into the frame's back buffer at its place.
    const auto c = w.GetDrawContext();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->target, frame.GetSurface());
    EXPECT_EQ(c->origin, (Point{30, 20}));
    EXPECT_EQ(c->clip, (Rect{0, 0, 39, 29}));
    w.Move(Rect::OfSize(180, 90, 40, 30), false);
    // The frame is 200 by 100 and the child starts at (180, 90), so 20 columns and 10 rows remain:
    // 0..19 and 0..9 in the child's own coordinates.
    EXPECT_EQ(w.GetDrawContext()->clip, (Rect{0, 0, 19, 9})) << "cut at the frame's edge";
}

}  // namespace
}  // namespace kv::toolkit::test
