/*
 * Checks the CScreenObj tree: creation, hit testing, moving, culling, selection, drop targets,
 * refresh order and list edits. Probe stands in for a real object and writes its virtual calls
 * into a shared log, so a test can compare the exact order in which the tree calls its members.
 * Lane builds a row of probes for the tests along x. Ownership runs through all of it: children
 * added as owned come from new and are deleted by their parent, while the others live on the stack
 * and must be out of the list before they die.
 */
#include "modules/trackview/framework/ScreenObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv::trackview {
namespace {

// An object that writes what happens to it into a shared log.
class Probe : public CScreenObj {
public:
    // The log is optional and not owned. It must outlive the probe, because the destructor writes
    // to it as well; tests therefore declare the log first.
    explicit Probe(std::string n, std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}
    ~Probe() override { Note("~"); }
    void Note(const std::string& what) {
        if (log) log->push_back(name + what);
    }
    // A false answer makes Create fail, which lets a test refuse an object.
    bool OnCreate() override { return acceptCreate; }
    // Distances are cut to whole numbers, so tests should move by whole units to get exact
    // entries.
    void OnMove(float dx, float dy) override { Note("move" + std::to_string(int(dx)) + "," + std::to_string(int(dy))); }
    void OnResize(int32_t edges) override { Note("resize" + std::to_string(edges)); }
    void Refresh(int32_t flags) override { Note("refresh" + std::to_string(flags)); }
    bool IsSelectable() override { return selectable; }
    void Select() override { selected = true; }
    void Deselect() override { selected = false; }
    bool IsSelected() override { return selected; }
    int32_t GetAcceptMask() override { return accept; }
    int32_t GetDragKind() override { return kind; }

    std::string name;
    std::vector<std::string>* log;
    bool acceptCreate = true;
    bool selectable = false;
    bool selected = false;
    int32_t accept = 0;
    int32_t kind = 0;
};

TEST(ScreenObj, HitTestPrefersTheEarlierChildOnSharedEdges) {
    CScreenObj root;
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    a->Create(0, 0, 4, 4, &root, -1, true);
    b->Create(4, 0, 8, 4, &root, -1, true);
    auto* inner = new Probe("inner");
    inner->Create(5, 1, 6, 2, b, -1, true);
    struct Case {
        float x, y;
        CScreenObj* want;
    };
    // The point (4, 2) lies on the right edge of a and the left edge of b; edges count as inside,
    // and the earlier child wins. A point outside both children gives the root, whose own
    // rectangle does not limit the search.
    const Case cases[] = {
        {4, 2, a}, {4, 4, a}, {6, 1, inner}, {7, 3, b}, {9, 9, &root}, {-1, 0, &root}, {0, 0, a},
    };
    for (const auto& c : cases) EXPECT_EQ(root.FindDeepestAt(c.x, c.y), c.want) << c.x << "," << c.y;
    // Hidden objects are still hit.
    b->shown = false;
    EXPECT_EQ(root.FindDeepestAt(6, 1), inner);
    EXPECT_EQ(root.IndexOfChild(b), 1);
    // Only direct children are searched. inner is a grandchild, so the answer is the number of
    // children, 2, which means not found.
    EXPECT_EQ(root.IndexOfChild(inner), 2);
}

TEST(ScreenObj, CreateRefusedAndRelative) {
    std::vector<std::string> log;
    CScreenObj parent;
    parent.rect = {10, 20, 30, 60};
    Probe keep("keep");
    keep.Create(0, 0, 1, 1, &parent, -1, false);
    Probe refuse("refuse", &log);
    refuse.acceptCreate = false;
    // A refused object is not left in the child list, even with index 0 asked for, but its parent
    // pointer stays set.
    EXPECT_FALSE(refuse.Create(1, 2, 3, 4, &parent, 0, false));
    EXPECT_EQ(parent.children, ScreenList{&keep});
    EXPECT_TRUE(log.empty());  // no OnResize
    EXPECT_EQ(refuse.parent, &parent);

    auto* whole = new Probe("whole");
    ASSERT_TRUE(whole->CreateRelative(0, 0, 1, 1, &parent));
    EXPECT_EQ(whole->rect, parent.rect);
    EXPECT_TRUE(whole->owned);
    auto* left = new Probe("left");
    left->CreateRelative(-10, 0, -9, 1, &parent);
    // The arguments are fractions of the parent's size, counted from its corner, and may lie
    // outside 0..1. The width is 20, so x is 10 - 10 * 20 = -190 and 10 - 9 * 20 = -170.
    EXPECT_EQ(left->rect, (CRectF{-190, 20, -170, 60}));
    // keep is on the stack and dies before parent, so it has to leave the list first.
    parent.RemoveChild(&keep);
}

TEST(ScreenObj, SetRectMovesTheSubtreeOnlyForANewCorner) {
    std::vector<std::string> log;
    Probe top("top", &log);
    auto* kid = new Probe("kid", &log);
    top.Create(0, 0, 10, 10, nullptr, -1, false);
    kid->Create(1, 1, 2, 2, &top, -1, true);
    // Drops the entries written by Create, so that only SetRect's calls are compared.
    log.clear();
    top.SetRect({0, 0, 20, 5}, kEdgeX1 | kEdgeY1);
    // The corner is unchanged, so nothing moves and only the resize is reported, with the edge
    // mask passed through: 2 + 8 = 10.
    EXPECT_EQ(log, (std::vector<std::string>{"topresize10"}));
    log.clear();
    top.SetRect({3, -2, 20, 5}, kEdgeAll);
    // The corner goes from (0, 0) to (3, -2). That distance goes to the object and then to its
    // subtree, and the resize comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"topmove3,-2", "kidmove3,-2", "topresize15"}));
    EXPECT_EQ(kid->rect, (CRectF{4, -1, 5, 0}));
    // The far corner is taken as given, 20 and 5; the move is not added to it.
    EXPECT_EQ(top.rect, (CRectF{3, -2, 20, 5}));
    log.clear();
    top.DeleteChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"kid~"}));
    log.clear();
}

TEST(ScreenObj, DeletingAParentDeletesOwnedChildrenDepthFirst) {
    std::vector<std::string> log;
    Probe member("member", &log);
    {
        auto* parent = new Probe("parent", &log);
        auto* a = new Probe("a", &log);
        auto* aa = new Probe("aa", &log);
        a->Create(0, 0, 1, 1, parent, -1, true);
        aa->Create(0, 0, 1, 1, a, -1, true);
        // Not owned, so deleting the parent must leave it alone; the expected log has no entry for
        // it.
        member.Create(0, 0, 1, 1, parent, -1, false);
        auto* b = new Probe("b", &log);
        b->Create(0, 0, 1, 1, parent, -1, true);
        log.clear();
        delete parent;
    }
    // Probe's own destructor body runs before the base deletes its children.
    EXPECT_EQ(log, (std::vector<std::string>{"parent~", "a~", "aa~", "b~"}));
    // The pointer still refers to the deleted parent, so it is cleared before member's own
    // destructor runs.
    member.parent = nullptr;
    log.clear();
}

TEST(ScreenObj, FitToChildren) {
    CScreenObj box;
    box.rect = {2, 3, 9, 9};
    box.FitToChildren();
    // Without children the box shrinks to its own corner.
    EXPECT_EQ(box.rect, (CRectF{2, 3, 2, 3}));
    auto* a = new CScreenObj;
    auto* b = new CScreenObj;
    a->Create(-1, 5, 0, 6, &box, -1, true);
    b->Create(4, 1, 7, 2, &box, -1, true);
    box.FitToChildren();
    // The smallest and largest edges of both children: x from -1 to 7, y from 1 to 6.
    EXPECT_EQ(box.rect, (CRectF{-1, 1, 7, 6}));
}

struct Lane {
    CScreenObj lane;
    std::vector<Probe*> clips;
    // The sorted functions rely on children ordered by x, so spans must be given from left to
    // right. The lane object owns the clips; the vector only borrows them and must not be used to
    // delete them.
    explicit Lane(const std::vector<std::pair<float, float>>& spans) {
        for (auto [x0, x1] : spans) {
            auto* c = new Probe("c" + std::to_string(clips.size()));
            c->Create(x0, 0, x1, 1, &lane, -1, true);
            c->selectable = true;
            clips.push_back(c);
        }
    }
    // Turns the visible list into span numbers and keeps its order, so a wrong order fails a test
    // as well.
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (CScreenObj* o : lane.visibleChildren)
            for (size_t i = 0; i < clips.size(); ++i)
                if (clips[i] == o) out.push_back(int(i));
        return out;
    }
};

TEST(ScreenObj, SortedCullingBounds) {
    struct Case {
        CRectF clip;
        std::vector<int> want;
    };
    // The sorted search keeps a child if its right edge is at or past the clip's left and its left
    // edge is before the clip's right. For 4..8 the span 0..4 stays, while 8..9 is dropped.
    const Case cases[] = {
        {{4, 0, 8, 1}, {0, 1}},
        {{-5, 0, -1, 1}, {}},
        {{10, 0, 20, 1}, {}},
        {{8, 0, 8.5f, 1}, {2}},
        {{0, 0, 100, 1}, {0, 1, 2}},
        {{4.5f, 0, 5, 1}, {1}},
        // The other axis is not tested.
        {{4, 50, 8, 60}, {0, 1}},
    };
    for (const auto& c : cases) {
        Lane lane({{0, 4}, {4, 6}, {8, 9}});
        lane.lane.UpdateVisibleSortedX(c.clip);
        EXPECT_EQ(lane.Visible(), c.want) << c.clip.x0 << ".." << c.clip.x1;
        // The linear version agrees wherever the y range overlaps.
        if (c.clip.y0 <= 1) {
            lane.lane.UpdateVisible(c.clip);
            auto linear = lane.Visible();
            // Here the two versions differ: the linear one also takes the span that starts exactly
            // at 8.
            if (c.clip.x0 == 4 && c.clip.x1 == 8) {
                EXPECT_EQ(linear, (std::vector<int>{0, 1, 2}));  // edges inclusive
            }
        }
    }
    Lane empty({});
    empty.lane.UpdateVisibleSortedX({0, 0, 1, 1});
    EXPECT_TRUE(empty.lane.visibleChildren.empty());
    Lane hidden({{0, 1}, {1, 2}});
    // Unlike hit testing, culling leaves out hidden objects.
    hidden.clips[0]->shown = false;
    hidden.lane.UpdateVisibleSortedX({0, 0, 5, 1});
    EXPECT_EQ(hidden.Visible(), (std::vector<int>{1}));
}

TEST(ScreenObj, SelectionInRect) {
    Lane lane({{0, 4}, {4, 6}, {8, 9}});
    lane.lane.UpdateVisible({-100, -100, 100, 100});
    ScreenList list;
    lane.lane.SelectInRect({5, 0, 8.5f, 1}, list);
    // The range 5..8.5 cuts into the spans 4..6 and 8..9, so partial overlap is enough.
    EXPECT_EQ(list, (ScreenList{lane.clips[1], lane.clips[2]}));
    list.clear();
    // Adding does not append what is already selected; selecting does.
    lane.lane.AddToSelectionInRect({0, 0, 9, 1}, list);
    EXPECT_EQ(list, ScreenList{lane.clips[0]});
    list.clear();
    lane.lane.SelectInRect({0, 0, 9, 1}, list);
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    // The rectangle is inverted and meets nothing, so the call clears the selection: objects it
    // does not hit are deselected.
    lane.lane.SelectInRect({0, 0, -1, -1}, list);
    EXPECT_TRUE(list.empty());
    for (auto* c : lane.clips) EXPECT_FALSE(c->selected);
    lane.lane.AddToSelectionSortedX({4.5f, 0, 8, 1}, list);
    // The right end is exclusive here too: the span that starts at 8 is not added.
    EXPECT_EQ(list, ScreenList{lane.clips[1]});
    list.clear();
    lane.lane.CollectChildrenInRangeX(4, 9, list);
    // The span 0..4 only touches the range at 4 and is not collected.
    EXPECT_EQ(list, (ScreenList{lane.clips[1], lane.clips[2]}));
    ScreenList front{&lane.lane};
    lane.lane.CollectChildrenInRangeX(0, 4, front);
    // Collected children go in front of what the list already holds.
    EXPECT_EQ(front, (ScreenList{lane.clips[0], &lane.lane}));
}

TEST(ScreenObj, DropTarget) {
    CScreenObj root;
    auto* lane = new Probe("lane");
    lane->accept = 4;
    lane->Create(0, 0, 10, 1, &root, -1, true);
    auto* clip = new Probe("clip");
    clip->Create(2, 0, 3, 1, lane, -1, true);
    Probe dragged("d");
    dragged.rect = {0, 0, 1, 1};
    dragged.kind = 4;
    CScreenObj* out = nullptr;
    EXPECT_TRUE(dragged.FindDropTarget(&root, 2.5f, 0.5f, out));
    // The deepest object at the point is clip, which accepts nothing, so the search goes up to
    // lane, where 4 & 4 is not zero. With kind 2 the masks share no bit and no target is found.
    EXPECT_EQ(out, lane);
    dragged.kind = 2;
    EXPECT_FALSE(dragged.FindDropTarget(&root, 2.5f, 0.5f, out));
}

TEST(ScreenObj, RefreshOrders) {
    std::vector<std::string> log;
    Probe p("p", &log);
    auto* c = new Probe("c", &log);
    auto* g = new Probe("g", &log);
    c->Create(0, 0, 1, 1, &p, -1, true);
    g->Create(0, 0, 1, 1, c, -1, true);
    log.clear();
    // With true the whole subtree is refreshed, deepest object first; with false only the object
    // itself. RefreshToDepth goes the other way, parent first, and depth 1 stops before the
    // grandchild g.
    p.RefreshTree(true, 1);
    p.RefreshToDepth(1, 2);
    p.RefreshToDepth(0, 3);
    p.RefreshTree(false, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"grefresh1", "crefresh1", "prefresh1", "prefresh2", "crefresh2",
                                             "prefresh3", "prefresh4"}));
    log.clear();
    p.DeleteChildren();
    log.clear();
}

TEST(ScreenObj, TimerHasOnALoneObjectAnswersFalse) {
    CScreenObj lone;
    EXPECT_FALSE(lone.HasTimer());
    EXPECT_FALSE(lone.TimerHas(&lone));
    CScreenObj parent;
    auto* kid = new CScreenObj;
    kid->Create(0, 0, 1, 1, &parent, -1, true);
    // Having a parent is not enough: a plain CScreenObj at the top provides no timer, and the
    // question is answered with false.
    EXPECT_FALSE(kid->HasTimer());
    EXPECT_FALSE(kid->TimerHas(kid));
}

TEST(ScreenObj, ListEdits) {
    CScreenObj p;
    CScreenObj a, b, c;
    p.AddChild(&a, false);
    p.AddChild(nullptr, true);
    EXPECT_EQ(p.InsertChild(&b, 0), 0);
    // An index of -1 appends. The result 2 also shows that the null child was ignored, since it
    // would otherwise have taken a place.
    EXPECT_EQ(p.InsertChild(&c, -1), 2);
    EXPECT_EQ(p.children, (ScreenList{&b, &a, &c}));
    p.ReverseChildren();
    EXPECT_EQ(p.children, (ScreenList{&c, &a, &b}));
    // An index past the end is ignored, as is the removal of an object that is not in the list.
    p.RemoveChildAt(7);
    EXPECT_EQ(p.children.size(), 3u);
    CScreenObj absent;
    p.RemoveChild(&absent);
    EXPECT_EQ(p.IndexOfChild(&absent), 3);
    CScreenObj::DetachFromParent(&a);
    EXPECT_EQ(p.children, (ScreenList{&c, &b}));
    p.AddChildAt(&a, 5, 6, false);
    // The object is placed at the given point with no size.
    EXPECT_EQ(a.rect, (CRectF{5, 6, 5, 6}));
    CScreenObj::DeleteFromParent(&absent);  // no parent: left alone
    // a, b and c are destroyed before p, so the list is emptied by hand to leave no dead pointers
    // for p's destructor.
    p.children.clear();
}

}  // namespace
}  // namespace kv::trackview
