#pragma once
// Selecting and dragging clips: the selection group holds the selected
// objects (without owning them) and carries them through a drag; the drop
// tracker works out what a drag means as drop records for the document; the
// selection root is the screen root that turns presses, moves and releases
// into clicks, rubber bands and drags, and runs the per-frame timers.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "common/ArrangerRecords.h"
#include "modules/trackview/framework/Pane.h"
#include "modules/trackview/framework/ScreenRoot.h"

namespace kv::trackview {

class CSkinSettings;

// Modifier bits of the pointer entries.
enum : int32_t { kModAlt = 1, kModCtrl = 2, kModShift = 4 };

class CSelectionGroup : public CScreenObj {
public:
    bool Intersects(const CRectF&) const override { return true; }
    // The members are drawn where they are (or by the drag drawing of the
    // view), never a second time through the group.
    void Draw() override {}
    // The members are found where they sit, not a second time here.
    void AddToSelectionInRect(const CRectF&, ScreenList&) override {}
    void SelectInRect(const CRectF&, ScreenList&) override {}

    // Takes the object into the member list; it keeps its own parent.
    void AddMember(CScreenObj* object);
    // Takes it out of the member list (it stays alive and selected).
    void RemoveMember(CScreenObj* object);
    bool IsMember(const CScreenObj* object) const;
    const ScreenList& Members() const { return children; }

    void SetGrid(float x, float y) {
        gridX = x;
        gridY = y;
    }
    // Each axis rounded to its step (halves away from zero); a step of 0 or
    // less leaves the axis as it is.
    CPointF Snap(CPointF p) const;
    CPointF GetSnappedOffset() const { return Snap({offsetX, offsetY}); }

    // Move: the members leave their parents; copy: clones take their places
    // in the member list. Then the group's rectangle is their bounding box.
    virtual void BeginDrag(bool move);
    // Hands each member to the object that accepts it at the drag offset.
    virtual void Drop();
    virtual void ClearMembers();
    // The object leaves the tree: it is dropped from every list here.
    virtual void Forget(CScreenObj* object);
    // Whether Forget could find the object in any list here.
    virtual bool ListsAny() const { return !children.empty() || !keptList.empty(); }
    void DetachMembers();
    void CloneMembers();
    void DeselectMembers();
    void SelectMembers();
    void SelectKept();
    void KeepMembers();
    void MergeKept();

    float offsetX = 0, offsetY = 0;
    float gridX = 0, gridY = 0;
    ScreenList keptList;

protected:
    // The point a member is dropped by: its anchor moved by the offset,
    // relative to its rectangle's origin.
    static CPointF Probe(CScreenObj* member, CPointF offset);
    CScreenObj* FindTarget(CScreenObj* member, CPointF offset);
};

// What a finished drag asks of the document: clips copied to a track, and
// clips moved or removed (target null).
struct DropLists {
    std::vector<KvDropRecord> copies;
    std::vector<KvDropRecord> changes;
};

class CDropTracker : public CSelectionGroup {
public:
    // The settings give the reach within which clips near a landing position
    // are replaced; null uses the default look.
    explicit CDropTracker(const CSkinSettings* settings);

    // Who receives the drop records (the bridge's controller, which tells the
    // document). Without one the group's own drop moves the objects.
    using Sink = std::function<void(const DropLists&)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }

    void SetObjects(const ScreenList& list);
    // Copy (move false) or move; in move mode the originals are hidden while
    // they are dragged.
    void SetMode(bool move);
    void Fill(bool move);
    // Evaluates the drop at the current offset into the two lists.
    void Update();
    const DropLists& Lists() const { return lists_; }
    bool IsCopy() const { return copy_; }

    void BeginDrag(bool move) override;
    void Drop() override;
    // An abandoned drag shows the hidden originals again.
    void ClearMembers() override;
    void Forget(CScreenObj* object) override;
    bool ListsAny() const override { return CSelectionGroup::ListsAny() || !work_.empty(); }
    // Every dragged object in the view at the snapped offset, in the look
    // of whether a lane below takes it.
    void Draw() override;

private:
    enum State : int { kRemoveDragged = 1, kCopy = 2, kPlace = 3, kRemoveNear = 4 };
    struct Entry {
        CScreenObj* object;
        int state;
        CScreenObj* target;
        double position;
    };

    const CSkinSettings* settings_;
    ScreenList work_;
    bool copy_ = false;
    Sink sink_;
    DropLists lists_;
};

class CSelectionRoot : public CScreenRoot {
public:
    CSelectionRoot();
    ~CSelectionRoot() override;

    void TimerAdd(CScreenObj* object, int32_t period, int32_t argument) override;
    void TimerRemove(CScreenObj* object) override { timers_.erase(object); }
    bool TimerHas(CScreenObj* object) override { return timers_.count(object) != 0; }
    // Something steps by the frame (a glow going out): frames must go on.
    bool TimersRunning() const { return !timers_.empty(); }
    void ObjectDestroyed(CScreenObj* object) override;
    bool ListsObjects() const override {
        return CScreenRoot::ListsObjects() || !timers_.empty() || (group != nullptr && group->ListsAny());
    }
    void OnLeftDownAt(float x, float y, int32_t modifiers) override;
    void OnLeftUpAt(float x, float y, int32_t modifiers) override;
    void OnMouseMoveAt(float x, float y, int32_t modifiers) override;
    void ClearRefreshQueue() override;
    bool HasCapture() const override { return CScreenRoot::HasCapture() || rubberBandActive || dragging; }

    virtual CSelectionGroup* CreateGroup() { return new CSelectionGroup; }
    virtual CShadedPane* CreateRubberBand() { return new CShadedPane; }
    virtual void OnGroupDropped() {}
    virtual void OnSelectionChange() {}

    // Creates the group and the rubber band; the owner calls it once, before
    // any pointer input.
    bool EnsureParts();
    // One frame: every timer counts down; at 0 its object's OnTimer runs and
    // the count starts again (an answer of false ends the timer).
    void TickTimers();
    bool ToggleSelect(CScreenObj* object);
    void UpdateRubberBand(CRectF r, bool movePane);
    void SetDragging(bool on);
    void SetRubberBandActive(bool on);

    float gridX = 0, gridY = 0, altGridX = 0, altGridY = 0;
    bool rubberBandActive = false;
    bool dragging = false;
    float dragThresholdX = 5, dragThresholdY = 5;
    int32_t lastModifiers = 0;
    CShadedPane* rubberBand = nullptr;
    float marginX = 0, marginY = 0;
    CPointF dragStart;
    CPointF currentPoint;
    CSelectionGroup* group = nullptr;
    bool dragPending = false;
    int32_t pressModifiers = 0;

private:
    struct Timer {
        int32_t counter;
        int32_t reload;
    };
    CPointF Clamp(CPointF p) const;
    void SetCurrentPoint(CPointF p, int32_t modifiers);
    bool ThresholdPassed(CPointF p) const;

    std::map<CScreenObj*, Timer> timers_;
};

}  // namespace kv::trackview
