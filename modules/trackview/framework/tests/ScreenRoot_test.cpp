/*
 * Drives a CScreenRoot with scripted pointer, refresh, tooltip and event calls and checks which
 * scene objects hear of them, and in what order. The fixture builds a small tree of recording
 * objects that write to one shared log; a test compares the log with the expected list and clears
 * it before the next step. Time comes from a manual clock installed for the framework, so rest and
 * frame times are stepped by hand.
 */
#include "modules/trackview/framework/ScreenRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

using Log = std::vector<std::string>;

// Writes "name:event" to the shared log for the calls it overrides. The menu, tip and onRefresh
// members let a test choose its answers without another subclass.
class Obj : public CScreenObj {
public:
    Obj(std::string n, Log* l) : name(std::move(n)), log(l) {}
    void Note(const std::string& s) { log->push_back(name + ":" + s); }
    void OnMouseEnter(float, float) override { Note("enter"); }
    void OnMouseLeave() override { Note("leave"); }
    void OnMouseMove(float, float) override { Note("move"); }
    bool OnLeftDown(float, float) override {
        Note("down");
        return false;
    }
    void OnLeftUp(float, float) override { Note("up"); }
    bool OnRightDown(float, float) override {
        Note("rdown");
        return true;
    }
    void OnRightUp(float, float) override { Note("rup"); }
    bool OnContextMenu(CPointF) override {
        Note("menu");
        return menu;
    }
    // Logs before it looks at the text, so the log shows who was asked even when the answer is no.
    // An empty tip answers false, which sends the question on to the parent.
    bool GetToolTip(CToolTipInfo& info) override {
        Note("tip?");
        if (tip.empty()) return false;
        info.text = tip;
        return true;
    }
    // The flags become part of the entry, so merged requests show up as one number. The entry is
    // written before onRefresh runs, which keeps the order clear when the callback deletes or
    // cancels other objects.
    void Refresh(int32_t flags) override {
        Note("refresh" + std::to_string(flags));
        if (onRefresh) onRefresh();
    }

    std::string name;
    Log* log;
    bool menu = false;
    std::string tip;
    std::function<void()> onRefresh;
};

class RootTest : public ::testing::Test {
protected:
    // The clock goes in before the root exists. The rectangles make (3, 3) hit inner, (1, 1) hit a
    // alone and (15, 1) hit b.
    void SetUp() override {
        SetFrameworkClock(&clock);
        root = std::make_unique<CScreenRoot>();
        a = new Obj("a", &log);
        b = new Obj("b", &log);
        a->Create(0, 0, 10, 10, root.get(), -1, true);
        b->Create(10, 0, 20, 10, root.get(), -1, true);
        inner = new Obj("inner", &log);
        inner->Create(2, 2, 4, 4, a, -1, true);
    }
    // The tree dies while the clock is still installed. The null then stops the framework from
    // holding a pointer to a member of this fixture.
    void TearDown() override {
        root.reset();
        SetFrameworkClock(nullptr);
    }
    kv::window::ManualClock clock{5000};
    Log log;
    std::unique_ptr<CScreenRoot> root;
    // Plain pointers into the tree, which do not follow a deletion: a test that destroys an object
    // must not use its pointer afterwards.
    Obj* a = nullptr;
    Obj* b = nullptr;
    Obj* inner = nullptr;
};

TEST_F(RootTest, HoverAndCaptureScript) {
    root->OnMouseMoveAt(1, 1, 0);
    EXPECT_EQ(log, (Log{"a:enter", "a:move"}));
    log.clear();
    // A second move inside the same object brings no new enter.
    root->OnMouseMoveAt(1.5f, 1, 0);
    EXPECT_EQ(log, (Log{"a:move"}));
    log.clear();
    root->OnMouseMoveAt(15, 1, 0);
    EXPECT_EQ(log, (Log{"a:leave", "b:enter", "b:move"}));
    EXPECT_EQ(root->GetHover(), b);
    EXPECT_TRUE(b->IsHovered());
    log.clear();

    // A press answered false still captures; the hover is frozen while held.
    root->OnLeftDownAt(15, 1, 0);
    EXPECT_TRUE(root->HasCapture());
    // Both points lie over inner and a, yet the moves go to b because it holds the capture.
    root->OnMouseMoveAt(3, 3, 0);
    root->OnMouseMoveAt(1, 1, 0);
    EXPECT_EQ(root->GetHover(), b);
    // The release also goes to b. It ends the capture but leaves the hover on b, which is why b
    // gets the leave call further down.
    root->OnLeftUpAt(1, 1, 0);
    EXPECT_EQ(log, (Log{"b:down", "b:move", "b:move", "b:up"}));
    EXPECT_FALSE(root->HasCapture());
    log.clear();
    // A release without capture only clears the flag.
    root->OnLeftUpAt(1, 1, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(root->leftHeld);

    // Leaving the window makes the root the hover object.
    EXPECT_FALSE(root->OnPointerLeft(true));
    EXPECT_EQ(log, (Log{"b:leave"}));
    EXPECT_EQ(root->GetHover(), root.get());
    log.clear();

    // Right press: the hover moves to the root first; the menu walks upward.
    root->OnMouseMoveAt(3, 3, 0);
    log.clear();
    EXPECT_TRUE(root->OnRightDownAt(3, 3, 0));
    EXPECT_EQ(log, (Log{"inner:leave", "inner:rdown"}));
    log.clear();
    EXPECT_TRUE(root->OnPointerLeft(true));  // right held: nothing changes
    EXPECT_EQ(root->GetHover(), root.get());
    // Inner still answers false to the menu, so the question climbs to a, whose true ends the walk
    // and becomes the result.
    a->menu = true;
    EXPECT_TRUE(root->OnRightUpAt(3, 3, 0, true));
    EXPECT_EQ(log, (Log{"inner:rup", "inner:menu", "a:menu"}));
    log.clear();
    // With the last argument false the release is delivered but no menu is asked for, although a
    // would still accept one.
    EXPECT_FALSE(root->OnRightUpAt(3, 3, 0, false));
    EXPECT_EQ(log, (Log{"inner:rup"}));
    EXPECT_EQ(root->pressPoint, (CPointF{3, 3}));
}

// Inner is hovered, captured and queued for refresh at once, so its deletion has to clear three
// separate references. The hover becomes null here, not the root as when the pointer leaves the
// window.
TEST_F(RootTest, DestroyedObjectsAreForgotten) {
    root->OnMouseMoveAt(3, 3, 0);
    root->OnLeftDownAt(3, 3, 0);
    inner->RequestRefresh(false, 1);
    EXPECT_EQ(root->QueuedRefreshes(), 1u);
    CScreenObj::DeleteFromParent(inner);
    EXPECT_EQ(root->GetHover(), nullptr);
    EXPECT_FALSE(root->HasCapture());
    EXPECT_EQ(root->QueuedRefreshes(), 0u);
    log.clear();
    root->OnLeftUpAt(3, 3, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(RootTest, AnObjectDestroyedByItsOwnPressLeavesNoCapture) {
    class SelfDeleting : public Obj {
    public:
        using Obj::Obj;
        bool OnLeftDown(float, float) override {
            // The object is gone after this call, so the return below must not touch a member.
            CScreenObj::DeleteFromParent(this);
            return true;
        }
    };
    auto* gone = new SelfDeleting("gone", &log);
    gone->Create(30, 0, 40, 10, root.get(), -1, true);
    // The root calls into an object that no longer exists when the call returns, so it may not
    // record it as the capture even though the answer is true.
    root->OnLeftDownAt(35, 5, 0);
    EXPECT_FALSE(root->HasCapture());
    root->OnMouseMoveAt(36, 5, 0);  // ASan reports any use of the freed object
    root->OnLeftUpAt(36, 5, 0);
}

TEST_F(RootTest, ToolTipRestAndTolerance) {
    a->tip = "A";
    root->UpdateToolTip(3, 3);  // reset: rest starts here
    EXPECT_FALSE(root->toolTip.shown);
    clock.Advance(1200);
    log.clear();
    // The question goes from the innermost object outward: inner has no text, so a supplies the
    // tip.
    root->UpdateToolTip(3, 3);
    EXPECT_EQ(log, (Log{"inner:tip?", "a:tip?"}));
    EXPECT_TRUE(root->toolTip.shown);
    log.clear();
    root->UpdateToolTip(3, 3);  // already showing: nobody is asked
    EXPECT_EQ(log, (Log{"inner:tip?"}));
    log.clear();

    // Drifts add up from where the pointer came to rest.
    root->UpdateToolTip(3.004f, 3.004f);
    EXPECT_TRUE(root->toolTip.shown);
    root->UpdateToolTip(3.008f, 3.0f);
    EXPECT_TRUE(root->toolTip.shown);
    // The point (3.008, 3.0) kept the tip and (3.012, 3.012) drops it, so the limit lies between
    // these distances from the rest point (3, 3).
    root->UpdateToolTip(3.012f, 3.012f);
    EXPECT_FALSE(root->toolTip.shown);

    // A press resets; so does switching tips off stop everything.
    clock.Advance(2000);
    root->OnLeftDownAt(3.012f, 3.012f, 0);
    EXPECT_FALSE(root->toolTip.shown);
    root->OnLeftUpAt(3.012f, 3.012f, 0);
    root->toolTipsEnabled = false;
    clock.Advance(2000);
    log.clear();
    root->UpdateToolTip(3.012f, 3.012f);
    EXPECT_TRUE(log.empty());
}

TEST_F(RootTest, RefreshQueueMergesAndClears) {
    struct Host : CScreenHost {
        int refreshed = 0;
        void OnRefreshed(bool) override { ++refreshed; }
    } host;
    root->SetHost(&host);
    a->RequestRefresh(false, 1);
    // The flags 1 and 2 merge into 3. This request includes the children but the earlier one did
    // not, and the merged entry stays with a alone.
    a->RequestRefresh(true, 2);
    root->ProcessRefreshQueue();
    EXPECT_EQ(log, (Log{"a:refresh3"}));  // once, not recursive
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_FALSE(root->refreshPending);
    log.clear();
    // An empty queue does not call the host, so the count stays at 1.
    root->ProcessRefreshQueue();
    EXPECT_EQ(host.refreshed, 1);
    b->RequestRefresh(false, 1);
    root->ClearRefreshQueue();
    root->ProcessRefreshQueue();
    EXPECT_TRUE(log.empty());
    // A recursive request on its own reaches the child before the parent.
    a->RequestRefresh(true, 4);
    root->ProcessRefreshQueue();
    EXPECT_EQ(log, (Log{"inner:refresh4", "a:refresh4"}));
    // The host is a local, while the root lives until TearDown, so it must be detached here.
    root->SetHost(nullptr);
}

TEST_F(RootTest, RefreshQueuedDuringAPassRunsNextPass) {
    // Whichever entry runs first queues a refresh of b and cancels the
    // other; the map order is by address, so both orders are set up.
    Obj* first = a < b ? a : b;
    Obj* second = first == a ? b : a;
    // Runs in the middle of the pass. The cancelled entry must not run although it was already
    // queued, and the new one for inner must wait for the next pass wherever its address sorts.
    first->onRefresh = [&] {
        second->CancelRefresh();
        inner->RequestRefresh(false, 8);
    };
    first->RequestRefresh(false, 1);
    second->RequestRefresh(false, 1);
    root->ProcessRefreshQueue();
    EXPECT_EQ(log, (Log{first->name + ":refresh1"}));
    EXPECT_TRUE(root->refreshPending);
    log.clear();
    first->onRefresh = nullptr;
    root->ProcessRefreshQueue();
    EXPECT_EQ(log, (Log{"inner:refresh8"}));
}

TEST_F(RootTest, ObjectDestroyedDuringAPassIsSkipped) {
    Obj* first = a < b ? a : b;
    Obj* second = first == a ? b : a;
    // Deletes an object whose entry is still waiting in the same pass, so the loop cannot rely on
    // an entry it looked up before the callback.
    first->onRefresh = [&] { CScreenObj::DeleteFromParent(second); };
    first->RequestRefresh(false, 1);
    second->RequestRefresh(false, 1);
    root->ProcessRefreshQueue();  // ASan reports any use of the freed entry
    EXPECT_EQ(log.back(), first->name + ":refresh1");
    // Deleting a takes its child inner with it.
    if (second == a) inner = nullptr;
}

TEST_F(RootTest, EventsFrameTimeAndDraw) {
    // Keeps the name, the text and the first and last numbers, as in "ChangeCursor/x/3/9". A
    // trailing "!" would show that no sender was passed.
    struct Sink : IScreenEventSink {
        std::vector<std::string> got;
        void OnEvent(CScreenObj* sender, const char* name, const char* text, int32_t a1, int32_t, int32_t, int32_t,
                     int32_t a5) override {
            got.push_back(std::string(name) + "/" + text + "/" + std::to_string(a1) + "/" + std::to_string(a5) +
                          (sender ? "" : "!"));
        }
    } sink;
    inner->SendEvent("ChangeCursor", "x", 3, 0, 0, 0, 9);  // dropped
    root->SetEventSink(&sink);
    inner->SendEvent("ChangeCursor", "x", 3, 0, 0, 0, 9);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"ChangeCursor/x/3/9"}));
    root->SetEventSink(nullptr);

    for (int i = 0; i < 12; ++i) {
        clock.Advance(20);
        root->Draw();
    }
    // Twelve draws 20 ms apart give 0.02 seconds, read through a nested object rather than the
    // root.
    EXPECT_NEAR(inner->GetFrameTime(), 0.02f, 1e-6);
    EXPECT_EQ(inner->IsHovered(), false);
}

TEST_F(RootTest, UpdateVisibleKeepsTheClip) {
    // The clip from x 9 to 9.5 overlaps a (0 to 10) but not b (10 to 20).
    root->UpdateVisible({9, 0, 9.5f, 1});
    EXPECT_EQ(root->viewRect, (CRectF{9, 0, 9.5f, 1}));
    EXPECT_EQ(root->visibleChildren, ScreenList{a});
    // Even at its new place, x 5 to 6, b lies left of the stored clip, so the count stays at 1.
    b->rect = {5, 0, 6, 1};
    root->UpdateVisibleInView();  // the stored clip, no GL
    EXPECT_EQ(root->visibleChildren.size(), 1u);
}

// A missing pixel size or a view of zero height gives (0, 0) instead of a division by zero. With
// both set, x scales by 200 / 10 = 20 and y by 100 / 20 = 5, so (1, 2) becomes (20, 10).
TEST(ScreenHost, SceneToPixels) {
    CScreenHost host;
    EXPECT_EQ(host.SceneToPixels({1, 1}), (CPointF{0, 0}));
    host.SetPixelSize(200, 100);
    host.SetViewRect({0, 0, 10, 0});
    EXPECT_EQ(host.SceneToPixels({1, 1}), (CPointF{0, 0}));
    host.SetViewRect({0, 0, 10, 20});
    EXPECT_EQ(host.SceneToPixels({1, 2}), (CPointF{20, 10}));
}

TEST(ToolTipInfo, Defaults) {
    CToolTipInfo info;
    EXPECT_TRUE(info.text.empty());
    EXPECT_EQ(info.backColour, (CVec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(info.textColour, (CVec3{1, 1, 1}));
    EXPECT_EQ(info.backAlpha, 0.5f);
    EXPECT_EQ(info.textAlpha, 0.5f);
    EXPECT_EQ(info.jitter, 0.5f);
    EXPECT_EQ(info.textMargin, 0.25f);
}

}  // namespace
}  // namespace kv::trackview
