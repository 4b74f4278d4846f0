#include "modules/trackview/arrange/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/EdgeHandle.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackArea.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/Services.h"
#include "platform/window/Clock.h"

namespace kv::trackview {
namespace {

TEST(SelectionGroup, SnapRoundsHalvesAwayFromZero) {
    CSelectionGroup g;
    struct Case {
        float grid, in, out;
    } cases[] = {{0.5f, 0.74f, 0.5f},  {0.5f, 0.75f, 1.0f}, {0.5f, -0.75f, -1.0f},
                 {0.25f, 0.3f, 0.25f}, {0, 0.3f, 0.3f},     {-1, 0.3f, 0.3f}};
    for (const auto& c : cases) {
        g.SetGrid(c.grid, 0);
        EXPECT_FLOAT_EQ(g.Snap({c.in, 0.3f}).x, c.out) << c.grid << " " << c.in;
        EXPECT_FLOAT_EQ(g.Snap({c.in, 0.3f}).y, 0.3f);
    }
}

struct Ticking : CScreenObj {
    bool OnTimer() override { return ++fired < stopAfter; }
    int fired = 0;
    int stopAfter = 1000;
};

TEST(SelectionRoot, TimersCountDownAndStop) {
    CSelectionRoot root;
    Ticking a, b;
    root.TimerAdd(&a, 3, 0);
    root.TimerAdd(&b, 1, 0);
    b.stopAfter = 2;
    for (int i = 0; i < 6; ++i) root.TickTimers();
    EXPECT_EQ(a.fired, 2);
    EXPECT_EQ(b.fired, 2);
    EXPECT_FALSE(root.TimerHas(&b));
    EXPECT_TRUE(root.TimerHas(&a));
    root.TickTimers();
    root.TimerAdd(&a, 3, 0);  // restarts the countdown
    root.TickTimers();
    root.TickTimers();
    EXPECT_EQ(a.fired, 2);
    root.TickTimers();
    EXPECT_EQ(a.fired, 3);
    root.TimerRemove(&a);
    EXPECT_FALSE(root.TimerHas(&a));
}

// A track area over a stack of tracks, ten pixels to the scene unit.
struct Area {
    Area() : stack(&look), area(&look) {
        area.viewRect = {-100, -100, 1000, 1000};
        host.hostViewRect = {0, 0, 100, 100};
        host.SetPixelSize(1000, 1000);
        area.SetHost(&host);
        area.SetStack(&stack);
        area.Tracker()->SetSink([this](const DropLists& l) { dropped.push_back(l); });
    }
    ~Area() {
        area.group->ClearMembers();
        for (auto& t : tracks) {
            t->RemoveAllChildren();
            stack.RemoveTrack(CArrangeObj::EntryOf(t.get()));
        }
    }
    CTrack* AddTrack(TrackType type) {
        tracks.emplace_back(new CTrack(type));
        CTrack* t = tracks.back().get();
        t->SetDocHandle(reinterpret_cast<void*>(uintptr_t(0x1000 + tracks.size())));
        stack.InsertTrack(t, -1);
        return t;
    }
    CGeneratorClip* AddClip(CTrack* track, ClipType type, double position, double length) {
        clips.emplace_back(CreateClip(type));
        CGeneratorClip* c = clips.back().get();
        c->SetDocHandle(reinterpret_cast<void*>(uintptr_t(0x2000 + clips.size())));
        track->InsertArrangeObj(c, position, length, 0);
        return c;
    }
    static CPointF Mid(CScreenObj* o) { return {(o->rect.x0 + o->rect.x1) / 2, (o->rect.y0 + o->rect.y1) / 2}; }
    void Click(CScreenObj* o, int32_t mods = 0) {
        const CPointF p = Mid(o);
        area.OnLeftDownAt(p.x, p.y, mods);
        area.OnLeftUpAt(p.x, p.y, mods);
    }
    // Press on the object, move by (dx, dy) and release there.
    void Drag(CScreenObj* o, float dx, float dy, int32_t mods = 0) {
        const CPointF p = Mid(o);
        area.OnLeftDownAt(p.x, p.y, mods);
        area.OnMouseMoveAt(p.x + dx / 2, p.y + dy / 2, mods);
        area.OnMouseMoveAt(p.x + dx, p.y + dy, mods);
        area.OnLeftUpAt(p.x + dx, p.y + dy, mods);
    }
    ScreenList Selected() const { return area.group->Members(); }

    CSkinSettings look;
    CTrackStack stack;
    CScreenHost host;
    CTrackArea area;
    std::vector<std::unique_ptr<CTrack>> tracks;
    std::vector<std::unique_ptr<CGeneratorClip>> clips;
    std::vector<DropLists> dropped;
};

TEST(SelectionRoot, ClicksAndRubberBands) {
    Area a;
    CTrack* t = a.AddTrack(TrackType::Audio);
    CGeneratorClip* c1 = a.AddClip(t, ClipType::Audio, 0, 4);
    CGeneratorClip* c2 = a.AddClip(t, ClipType::Audio, 8, 4);
    CGeneratorClip* c3 = a.AddClip(t, ClipType::Audio, 16, 4);

    a.Click(c1);
    EXPECT_EQ(a.Selected(), (ScreenList{c1}));
    EXPECT_TRUE(c1->IsSelected());
    // Shift-click on an unselected clip adds it and arms a drag.
    const CPointF p2 = Area::Mid(c2);
    a.area.OnLeftDownAt(p2.x, p2.y, kModShift);
    EXPECT_TRUE(a.area.dragging);
    EXPECT_TRUE(a.area.dragPending);
    a.area.OnLeftUpAt(p2.x, p2.y, kModShift);
    EXPECT_EQ(a.Selected(), (ScreenList{c1, c2}));
    // Shift-click on a selected one takes it out and starts no drag.
    const CPointF p1 = Area::Mid(c1);
    a.area.OnLeftDownAt(p1.x, p1.y, kModShift);
    EXPECT_FALSE(a.area.dragging);
    a.area.OnLeftUpAt(p1.x, p1.y, kModShift);
    EXPECT_EQ(a.Selected(), (ScreenList{c2}));
    EXPECT_FALSE(c1->IsSelected());

    // A Shift rubber band keeps the selection and adds what it meets.
    a.area.OnLeftDownAt(-1, t->rect.y0 + 0.1f, kModShift);
    EXPECT_TRUE(a.area.rubberBandActive);
    a.area.OnMouseMoveAt(1, t->rect.y1 - 0.1f, kModShift);
    EXPECT_TRUE(c2->IsSelected());
    EXPECT_TRUE(c1->IsSelected());
    a.area.OnLeftUpAt(1, t->rect.y1 - 0.1f, kModShift);
    EXPECT_EQ(a.Selected(), (ScreenList{c1, c2}));

    // A press on empty scene without Shift deselects everything.
    a.area.OnLeftDownAt(13, t->rect.y0 + 0.1f, 0);
    a.area.OnLeftUpAt(13, t->rect.y0 + 0.1f, 0);
    EXPECT_TRUE(a.Selected().empty());
    EXPECT_FALSE(c1->IsSelected());
    EXPECT_FALSE(c2->IsSelected());

    // A band across all three.
    a.area.OnLeftDownAt(-1, t->rect.y0 + 0.1f, 0);
    a.area.OnMouseMoveAt(30, t->rect.y1 - 0.1f, 0);
    a.area.OnLeftUpAt(30, t->rect.y1 - 0.1f, 0);
    EXPECT_EQ(a.Selected().size(), 3u);
    EXPECT_TRUE(c3->IsSelected());

    // A press on a selected clip that moves 4 pixels: no drag, no drop, the
    // selection stays.
    a.Drag(c2, 0.4f, 0);
    EXPECT_TRUE(a.dropped.empty());
    EXPECT_EQ(a.Selected().size(), 3u);
    EXPECT_FALSE(a.area.HasCapture());
}

TEST(DropTracker, MoveCopyAndReplace) {
    Area a;
    CTrack* audio = a.AddTrack(TrackType::Audio);
    CTrack* audio2 = a.AddTrack(TrackType::Audio);
    CTrack* drum = a.AddTrack(TrackType::Drum);
    const float h = a.look.trackHeight;
    CGeneratorClip* c = a.AddClip(audio, ClipType::Audio, 0, 4);
    CGeneratorClip* other = a.AddClip(audio2, ClipType::Audio, 8.5, 2);
    (void)drum;
    struct Case {
        const char* what;
        float dx, dy;
        int32_t mods;
        size_t copies, changes;
        void* destination;  // of the first record
        double position;
        bool otherRemoved;
    } cases[] = {
        {"move along the track", 8, 0, 0, 0, 1, audio->GetDocHandle(), 8, false},
        {"move to the next track", 4, h, 0, 0, 1, audio2->GetDocHandle(), 4, false},
        {"move next to a clip", 8, h, 0, 0, 2, audio2->GetDocHandle(), 8, true},
        {"move onto a refusing track", 4, 2 * h, 0, 0, 1, nullptr, 0, false},
        {"move beside every track", 4, 5 * h, 0, 0, 1, nullptr, 0, false},
        {"copy to the next track", 4, h, kModCtrl, 1, 0, audio2->GetDocHandle(), 4, false},
        {"copy beside every track", 4, 5 * h, kModCtrl, 0, 0, nullptr, 0, false},
        {"copy next to a clip", 8, h, kModCtrl, 1, 1, audio2->GetDocHandle(), 8, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        a.dropped.clear();
        a.Click(c);
        ASSERT_EQ(a.Selected(), (ScreenList{c}));
        a.Drag(c, k.dx, k.dy, k.mods);
        ASSERT_EQ(a.dropped.size(), 1u);
        const DropLists& l = a.dropped[0];
        EXPECT_EQ(l.copies.size(), k.copies);
        EXPECT_EQ(l.changes.size(), k.changes);
        const std::vector<KvDropRecord>& first = k.copies ? l.copies : l.changes;
        if (!first.empty()) {
            EXPECT_EQ(first[0].clip, c->GetDocHandle());
            EXPECT_EQ(first[0].sourceTrack, audio->GetDocHandle());
            EXPECT_EQ(first[0].destinationTrack, k.destination);
            EXPECT_DOUBLE_EQ(first[0].position, k.position);
        }
        bool removed = false;
        for (const KvDropRecord& r : l.changes) {
            if (r.clip == other->GetDocHandle()) {
                removed = r.destinationTrack == nullptr && r.position == 0.0;
                EXPECT_EQ(r.sourceTrack, audio2->GetDocHandle());
            }
        }
        EXPECT_EQ(removed, k.otherRemoved);
        // The tree changes only when the document calls the lanes: the clip
        // is back in view where it was.
        EXPECT_TRUE(c->shown);
        EXPECT_EQ(c->parent, audio->Lane());
        EXPECT_FLOAT_EQ(c->rect.x0, 0.0f);
        EXPECT_FALSE(a.area.HasCapture());
    }
}

TEST(DropTracker, AnAbandonedMoveShowsTheOriginalsAgain) {
    Area a;
    CTrack* t = a.AddTrack(TrackType::Audio);
    CGeneratorClip* c = a.AddClip(t, ClipType::Audio, 0, 4);
    a.Click(c);
    const CPointF p = Area::Mid(c);
    a.area.OnLeftDownAt(p.x, p.y, 0);
    a.area.OnMouseMoveAt(p.x + 3, p.y, 0);
    EXPECT_FALSE(c->shown);
    a.area.ClearRefreshQueue();
    EXPECT_TRUE(c->shown);
}

TEST(DropTracker, CopiedNeighbourThatIsDroppedToo) {
    Area a;
    CTrack* t = a.AddTrack(TrackType::Audio);
    CTrack* t2 = a.AddTrack(TrackType::Audio);
    CGeneratorClip* c1 = a.AddClip(t, ClipType::Audio, 0, 4);
    CGeneratorClip* c2 = a.AddClip(t, ClipType::Audio, 4.5, 4);
    a.Click(c1);
    a.Click(c2);  // replaces the selection
    const CPointF p = Area::Mid(c1);
    a.area.OnLeftDownAt(p.x, p.y, kModShift);
    a.area.OnLeftUpAt(p.x, p.y, kModShift);
    ASSERT_EQ(a.Selected().size(), 2u);
    // Copies 4.5 beats right: c1's copy lands on c2's old place, c2 is
    // itself copied; its copy state is kept as a placement.
    a.Drag(c1, 4.5f, 0, kModCtrl);
    ASSERT_EQ(a.dropped.size(), 1u);
    const DropLists& l = a.dropped[0];
    EXPECT_EQ(l.copies.size(), 1u);
    ASSERT_EQ(l.changes.size(), 1u);
    EXPECT_EQ(l.changes[0].clip, c2->GetDocHandle());
    EXPECT_EQ(l.changes[0].destinationTrack, t->GetDocHandle());
    (void)t2;
}

struct TwoDrumTracks {
    CTrack* t;
    CTrack* t2;
    CGeneratorClip* c1;  // on t at 0
    CGeneratorClip* c2;  // on t2 at 0
};

// Two drum tracks with a two-beat clip at the start of each, on an area
// whose drops no controller takes: the selection group places them itself.
TwoDrumTracks OwnDropOnTwoDrumTracks(Area& a) {
    a.area.Tracker()->SetSink(nullptr);
    CTrack* t = a.AddTrack(TrackType::Drum);
    CTrack* t2 = a.AddTrack(TrackType::Drum);
    return {t, t2, a.AddClip(t, ClipType::Drum, 0, 2), a.AddClip(t2, ClipType::Drum, 0, 2)};
}

TEST(SelectionGroup, OwnDropWithoutAController) {
    Area a;
    const auto [t, t2, c1, c2] = OwnDropOnTwoDrumTracks(a);
    CGeneratorClip* near = a.AddClip(t2, ClipType::Drum, 8.1, 2);
    CGeneratorClip* far = a.AddClip(t2, ClipType::Drum, 8.25, 2);
    // Two members at one position dropped on one lane: neither replaces the
    // other; the clip that sat within 0.125 is taken away, one further off
    // stays.
    a.area.OnLeftDownAt(-1, t->rect.y0 + 0.1f, 0);
    a.area.OnMouseMoveAt(1, t2->rect.y1 - 0.1f, 0);
    a.area.OnLeftUpAt(1, t2->rect.y1 - 0.1f, 0);
    ASSERT_EQ(a.Selected().size(), 2u);
    const CPointF p = Area::Mid(c2);
    a.area.OnLeftDownAt(p.x, p.y, 0);
    a.area.OnMouseMoveAt(p.x + 8, p.y, 0);
    // c1 ends on t2 as well: move it one track down too.
    a.area.OnLeftUpAt(p.x + 8, p.y, 0);
    EXPECT_EQ(c2->parent, t2->Lane());
    EXPECT_FLOAT_EQ(c2->rect.x0, 8.0f);
    EXPECT_EQ(c1->parent, t->Lane());
    EXPECT_FLOAT_EQ(c1->rect.x0, 8.0f);
    const ScreenList& lane = t2->Lane()->children;
    EXPECT_EQ(std::count(lane.begin(), lane.end(), near), 0);
    EXPECT_EQ(std::count(lane.begin(), lane.end(), far), 1);
    EXPECT_EQ(a.Selected().size(), 2u);
}

TEST(SelectionGroup, TwoMembersLandingTogetherStayListedAndPlaced) {
    Area a;
    const auto [t, t2, c1, c2] = OwnDropOnTwoDrumTracks(a);
    CSelectionGroup* g = a.area.group;
    c1->Select();
    c2->Select();
    g->AddMember(c1);
    g->AddMember(c2);
    g->BeginDrag(true);
    // Both land on t2 at 0: c1 moves down a track, c2 stays.
    g->offsetX = 0;
    g->offsetY = 0;
    c1->MoveBy(0, t2->rect.y0 - t->rect.y0);
    g->Drop();
    EXPECT_EQ(c1->parent, t2->Lane());
    EXPECT_EQ(c2->parent, t2->Lane());
    EXPECT_EQ(t2->GetChildCnt(), 2);
    EXPECT_EQ(g->Members().size(), 2u);
}

TEST(TrackArea, FollowMarkingSelectsWhatTheDocumentPlaced) {
    Area a;
    CTrack* t = a.AddTrack(TrackType::Chord);
    CGeneratorClip* c1 = a.AddClip(t, ClipType::Chord, 0, 2);
    a.Click(c1);
    a.area.SetFollowMarking(true);
    CGeneratorClip* c2 = a.AddClip(t, ClipType::Chord, 4, 2);
    CGeneratorClip* c3 = a.AddClip(t, ClipType::Chord, 8, 2);
    t->MoveArrangeObj(CArrangeObj::EntryOf(c3), 12, 2, 0);
    t->RemoveArrangeObj(CArrangeObj::EntryOf(c2));  // gone again: not selected
    a.area.SetFollowMarking(false);
    EXPECT_EQ(a.Selected(), (ScreenList{c3}));
    EXPECT_FALSE(c1->IsSelected());
    EXPECT_TRUE(c3->IsSelected());
}

}  // namespace
}  // namespace kv::trackview

namespace kv::trackview {
namespace {

// The hover brightening fades on the frame clock after the pointer leaves.
TEST(Clips, GlowFadesOnTheFrameClock) {
    kv::window::ManualClock clock(1000);
    SetFrameworkClock(&clock);
    struct Case {
        float secs;
        uint32_t afterMs;
        float mid;  // body factor
        bool glowing;
    } cases[] = {
        {1.5f, 0, 1.5f, true},     {1.5f, 750, 1.25f, true}, {1.5f, 1500, 1.0f, false},
        {1.5f, 3000, 1.0f, false}, {0.0f, 0, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secs << " s, " << c.afterMs << " ms");
        Area a;
        a.look.clipGlowingTimeSecs = c.secs;
        CTrack* t = a.AddTrack(TrackType::Hyper);
        ClipColourList() = {0x808080};
        CGeneratorClip* clip = a.AddClip(t, ClipType::Hyper, 0, 4);
        clip->SetColourIndex(0);
        const float base = clip->colour[0];
        a.area.OnMouseMoveAt(2, Area::Mid(clip).y, 0);
        EXPECT_TRUE(clip->glowing);
        EXPECT_FLOAT_EQ(clip->body.red, base * 1.5f);
        EXPECT_FLOAT_EQ(clip->glow.alpha, a.look.clipGlowAlpha * 1.5f);
        a.area.OnMouseMoveAt(-50, -50, 0);  // leaves
        EXPECT_TRUE(a.area.TimerHas(clip));
        clock.Advance(c.afterMs);
        a.area.TickTimers();
        EXPECT_FLOAT_EQ(clip->body.red, base * c.mid);
        EXPECT_EQ(clip->glowing, c.glowing);
        EXPECT_EQ(a.area.TimerHas(clip), c.glowing);
        ClipColourList().clear();
    }
    SetFrameworkClock(nullptr);
}

}  // namespace
}  // namespace kv::trackview

namespace kv::trackview {
namespace {

struct Cursors : IScreenEventSink {
    void OnEvent(CScreenObj*, const char* name, const char*, int32_t a1, int32_t, int32_t, int32_t, int32_t) override {
        if (std::string(name) == "ChangeCursor") shown.push_back(a1);
    }
    std::vector<int32_t> shown;
};

struct Resized {
    CArrangeObj* clip = nullptr;
    double position = -1, length = -1, offset = -1;
};

// Grip drags through the pointer entries of the track area.
TEST(Grips, RangesSnapsAndRelease) {
    struct Case {
        const char* what;
        bool left;       // which grip
        float pointerX;  // where it is released
        float x0, x1;    // the clip's extent afterwards
        double offset;   // start offset afterwards
    } cases[] = {
        {"right grip stops at the next clip", false, 12, 2, 6, 1},
        {"right grip snaps down", false, 5.6f, 2, 5.5f, 1},
        {"right grip snaps up", false, 5.63f, 2, 5.75f, 1},
        {"right grip shrinks at most the minimum length", false, 2.5f, 2, 5.25f, 1},
        {"left grip stops at the sample's start", true, -3, 1, 6, 0},
        {"left grip moves the start offset", true, 2.5f, 2.5f, 6, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Area a;
        Cursors cursors;
        a.area.SetEventSink(&cursors);
        Resized resized;
        a.stack.SetClipChangeReporter([&resized](CArrangeObj& clip, double p, double l, double o) {
            resized = {&clip, p, l, o};
        });
        CTrack* t = a.AddTrack(TrackType::Audio);
        auto* clip = static_cast<CAudioClip*>(a.AddClip(t, ClipType::Audio, 2, 4));
        clip->SetStartOffset(1);
        clip->SetParam(KvId::ClipStartSize, UniDouble(8));
        clip->SetParam(KvId::ClipOffsetRght, UniDouble(3));  // 1 + 4 + 3 of 8 beats
        a.AddClip(t, ClipType::Audio, 6, 2);
        ASSERT_NE(clip->LeftGrip(), nullptr);
        CEdgeHandle* grip = c.left ? clip->LeftGrip() : clip->RightGrip();
        const CPointF g = Area::Mid(grip);
        a.area.OnMouseMoveAt(g.x, g.y, 0);
        EXPECT_EQ(cursors.shown.back(), 6);
        a.area.OnLeftDownAt(g.x, g.y, 0);
        a.area.OnMouseMoveAt(c.pointerX, g.y, 0);
        a.area.OnLeftUpAt(c.pointerX, g.y, 0);
        EXPECT_FLOAT_EQ(clip->rect.x0, c.x0);
        EXPECT_FLOAT_EQ(clip->rect.x1, c.x1);
        EXPECT_DOUBLE_EQ(clip->GetStartOffset(), c.offset);
        EXPECT_EQ(resized.clip, clip);
        EXPECT_DOUBLE_EQ(resized.position, c.x0);
        EXPECT_DOUBLE_EQ(resized.length, c.x1 - c.x0);
        EXPECT_DOUBLE_EQ(resized.offset, c.offset);
        EXPECT_DOUBLE_EQ(clip->GetStartOffset() + (c.x1 - c.x0) + clip->GetEndOffset(), 8.0);
        // The grips sit on the new edges.
        EXPECT_FLOAT_EQ(clip->LeftGrip()->rect.x0, clip->rect.x0);
        EXPECT_FLOAT_EQ(clip->RightGrip()->rect.x1, clip->rect.x1);
        a.area.OnMouseMoveAt(-50, -50, 0);
        EXPECT_EQ(cursors.shown.back(), 0);
        a.area.SetEventSink(nullptr);
    }
}

// A clip the document takes away and frees while the pointer rests on its
// grip (or on it, fading) leaves nothing behind in the root.
TEST(Grips, AFreedClipLeavesNoHoverOrTimer) {
    for (bool onGrip : {true, false}) {
        Area a;
        CTrack* t = a.AddTrack(TrackType::Audio);
        auto* clip = static_cast<CAudioClip*>(a.AddClip(t, ClipType::Audio, 2, 4));
        const CPointF g = onGrip ? Area::Mid(clip->RightGrip()) : Area::Mid(clip);
        a.area.OnMouseMoveAt(g.x, g.y, 0);
        ASSERT_NE(a.area.GetHover(), nullptr);
        t->RemoveArrangeObj(CArrangeObj::EntryOf(clip));
        EXPECT_FALSE(a.area.TimerHas(clip));
        a.clips.back().reset();
        a.area.OnMouseMoveAt(g.x + 0.1f, g.y, 0);
        a.area.TickTimers();
        EXPECT_NE(a.area.GetHover(), nullptr);  // the lane below
    }
}

// A clip placed takes no grips until the pointer looks for them; a press on
// its edge then grabs the grip there, wherever the clip has moved since, and
// drags the edge, whether the pointer rested on it first or not. In the
// archive view the edge belongs to the clip itself.
TEST(Grips, AreMadeWhenThePointerFirstLooksForThem) {
    struct Case {
        const char* what;
        bool movedFirst;
        bool restedFirst;
        bool archive;
    };
    const Case cases[] = {
        {"pressed at once", false, false, false},
        {"rested on first", false, true, false},
        {"clip moved before", true, false, false},
        {"archive view", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Area a;
        CTrack* t = a.AddTrack(TrackType::Audio);
        auto* clip = static_cast<CAudioClip*>(a.AddClip(t, ClipType::Audio, 2, 4));
        clip->SetParam(KvId::ClipStartSize, UniDouble(8));
        if (c.movedFirst) t->MoveArrangeObj(CArrangeObj::EntryOf(clip), 10, 4, 0);
        a.stack.SetArchiveMode(c.archive);
        EXPECT_TRUE(clip->children.empty());
        const float x1 = clip->rect.x1;
        const CPointF edge{x1 - a.look.clipBorderWidth / 2, Area::Mid(clip).y};
        if (c.restedFirst) a.area.OnMouseMoveAt(edge.x, edge.y, 0);
        CScreenObj* found = a.stack.FindDeepestAt(edge.x, edge.y);
        if (c.archive) {
            EXPECT_EQ(found, clip);
            EXPECT_TRUE(clip->children.empty());
            continue;
        }
        ASSERT_EQ(found, clip->RightGrip());
        EXPECT_FLOAT_EQ(found->rect.x1, x1);
        a.area.OnLeftDownAt(edge.x, edge.y, 0);
        a.area.OnMouseMoveAt(x1 + 1, edge.y, 0);
        a.area.OnLeftUpAt(x1 + 1, edge.y, 0);
        EXPECT_FLOAT_EQ(clip->rect.x1, x1 + 1);
        EXPECT_FLOAT_EQ(clip->RightGrip()->rect.x1, x1 + 1);
    }
}

// Emptying the stack takes every clip out of whatever the root held of it
// (the selection, the hover, a fading glow's timer), and a root that held
// nothing of the song still holds nothing.
TEST(TrackStack, EmptyingLeavesTheRootHoldingNothingOfTheSong) {
    enum Held { kNothing, kSelection, kHover, kTimer };
    for (Held held : {kNothing, kSelection, kHover, kTimer}) {
        SCOPED_TRACE(int(held));
        Area a;
        CTrack* t = a.AddTrack(TrackType::Audio);
        CTrack* u = a.AddTrack(TrackType::Audio);
        CGeneratorClip* c1 = a.AddClip(t, ClipType::Audio, 2, 4);
        CGeneratorClip* c2 = a.AddClip(u, ClipType::Audio, 8, 4);
        const CPointF p = Area::Mid(c2);
        if (held == kSelection) {
            a.Click(c1);
            a.Click(c2, kModShift);
            ASSERT_EQ(a.Selected().size(), 2u);
        }
        if (held == kHover || held == kTimer) a.area.OnMouseMoveAt(p.x, p.y, 0);
        if (held == kTimer) {
            a.area.OnMouseMoveAt(-50, -50, 0);
            ASSERT_TRUE(a.area.TimerHas(c2));
        }
        EXPECT_EQ(a.area.ListsObjects(), held != kNothing);
        a.stack.EmptyAll();
        // Where the glow fades the pointer rests outside the song, which
        // the root still holds.
        if (held != kTimer) {
            EXPECT_FALSE(a.area.ListsObjects());
        }
        EXPECT_TRUE(a.Selected().empty());
        const ScreenList song{c1, c2, t, t->Lane(), u, u->Lane()};
        EXPECT_EQ(std::find(song.begin(), song.end(), a.area.GetHover()), song.end());
        EXPECT_FALSE(a.area.TimerHas(c2));
        // The clips go with their tracks, as the module frees them.
        a.clips.clear();
        a.tracks.clear();
        a.area.OnMouseMoveAt(p.x, p.y, 0);
        a.area.TickTimers();
    }
}

struct Events : IScreenEventSink {
    void OnEvent(CScreenObj*, const char* name, const char* text, int32_t a1, int32_t, int32_t, int32_t,
                 int32_t) override {
        seen.push_back(std::string(name) + ":" + text + ":" + std::to_string(a1));
    }
    std::vector<std::string> seen;
};

TEST(Clips, EventsAndTips) {
    Area a;
    Events events;
    a.area.SetEventSink(&events);
    CTrack* t = a.AddTrack(TrackType::Bass);
    CGeneratorClip* c = a.AddClip(t, ClipType::Bass, 2, 4);
    c->SetText("Riff");
    const CPointF p = Area::Mid(c);
    a.area.OnMouseMoveAt(p.x, p.y, 0);
    a.area.OnLeftDoubleClickAt(p.x, p.y, 0);
    a.area.OnRightDownAt(p.x, p.y, 0);
    a.area.OnRightUpAt(p.x, p.y, 0, false);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ChangeCursor::4", "DoubleClickLeft:Riff:0",
                                                     "MouseDownRght:Riff:0", "MouseUpRght:Riff:0"}));
    CToolTipInfo tip;
    EXPECT_TRUE(c->GetToolTip(tip));
    EXPECT_EQ(tip.text, "Clip");
    EXPECT_TRUE(t->Lane()->GetToolTip(tip));
    EXPECT_EQ(tip.text, "BassTrack");
    a.area.SetEventSink(nullptr);
}

TEST(TrackStack, HitTestPointFindsTheLaneTimeAndNearClips) {
    Area a;
    a.area.gridX = 0.25f;
    CTrack* t1 = a.AddTrack(TrackType::Audio);
    CTrack* t2 = a.AddTrack(TrackType::Audio);
    CTrack* t3 = a.AddTrack(TrackType::Audio);
    a.AddTrack(TrackType::Audio);
    CGeneratorClip* c = a.AddClip(t2, ClipType::Audio, 4, 2);
    a.AddClip(t2, ClipType::Audio, 8, 2);
    const float h = a.look.trackHeight;
    a.stack.SetViewRect({0, 0.25f * h, 100, 3.25f * h});
    struct Case {
        float x, y;
        bool hit;
        CTrack* track;
        double time;
        size_t near;
    } cases[] = {
        {4.3f, 1.5f * h, true, t2, 4.25, 1},
        {5.0f, 1.5f * h, true, t2, 5.0, 0},
        // In the view's first row, of which three quarters show.
        {3.6f, 0.5f * h, true, t1, 3.5, 0},
        // Above the view: taken into the first row that shows.
        {3.6f, 0.1f * h, true, t1, 3.5, 0},
        // In the last row, of which a quarter shows: taken into the row above.
        {4.3f, 3.1f * h, true, t3, 4.25, 0},
        {-5, 1.5f * h, true, t2, 0, 0},
        {5000, 1.5f * h, false, nullptr, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        void* track = nullptr;
        double time = -1;
        std::vector<CTrackStack::HandlePair> near;
        EXPECT_EQ(a.stack.HitTestPoint(k.x, k.y, track, time, near), k.hit);
        if (!k.hit) continue;
        EXPECT_EQ(track, k.track->GetDocHandle());
        EXPECT_DOUBLE_EQ(time, k.time);
        ASSERT_EQ(near.size(), k.near);
        if (k.near) {
            EXPECT_EQ(near[0].object, c->GetDocHandle());
            EXPECT_EQ(near[0].parent, t2->GetDocHandle());
        }
    }
}

TEST(Grips, FollowTheClipAndAnimationClipsKeepTheirLength) {
    Area a;
    CTrack* t = a.AddTrack(TrackType::Background);
    CGeneratorClip* clip = a.AddClip(t, ClipType::Skybox, 4, 2);
    auto* anim = static_cast<CAnimationClip*>(clip);
    t->MoveArrangeObj(CArrangeObj::EntryOf(clip), 6, 2, 0);
    EXPECT_FLOAT_EQ(anim->LeftGrip()->rect.x0, 6);
    EXPECT_FLOAT_EQ(anim->RightGrip()->rect.x1, 8);
    const CPointF g = Area::Mid(anim->RightGrip());
    a.area.OnLeftDownAt(g.x, g.y, 0);
    a.area.OnMouseMoveAt(11, g.y, 0);
    a.area.OnLeftUpAt(11, g.y, 0);
    EXPECT_DOUBLE_EQ(clip->GetFullLength(), 5.0);
    EXPECT_EQ(t->GetLength(CArrangeObj::EntryOf(clip)), 5.0);
    // Generator clips have none.
    CTrack* d = a.AddTrack(TrackType::Drum);
    EXPECT_TRUE(a.AddClip(d, ClipType::Drum, 0, 2)->children.empty());
}

}  // namespace
}  // namespace kv::trackview
