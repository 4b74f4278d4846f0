#pragma once
// The lane of a track: holds the track's clips as its children, in order of
// their position, and serves the child part of the track's IArrangeObj
// (insert, move, move to another track, remove, total length). Each track
// type has its lane kind, which accepts the drag kind of its clip family and
// makes its default clip.
#include <cstddef>
#include <cstdint>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/arrange/Clips.h"

namespace kv::trackview {

class CTrackLane : public CArrangeObj {
public:
    // acceptMask: the drag kind of the clips it takes; defaultClip: the clip
    // type NewDefaultChild makes.
    CTrackLane(int32_t acceptMask, ClipType defaultClip) : acceptMask_(acceptMask), defaultClip_(defaultClip) {}

    int32_t GetAcceptMask() override { return acceptMask_; }
    CArrangeObj* NewDefaultChild() override { return CreateClip(defaultClip_); }
    void Refresh(int32_t flags) override;
    // All visible clips in six passes (one texture per pass).
    void Draw() override;
    // A clip handed over by the group's own drop keeps the order.
    void AddChildAt(CScreenObj* child, float x, float y, bool isOwned) override {
        CArrangeObj::AddChildAt(child, x, y, isOwned);
        SortAndFit();
    }
    void AddToSelectionInRect(const CRectF& r, ScreenList& list) override { AddToSelectionSortedX(r, list); }
    void UpdateVisible(const CRectF& clip) override { UpdateVisibleSortedX(clip); }
    bool StartsRubberBand() override { return true; }
    // The track's tip.
    bool GetToolTip(CToolTipInfo& info) override { return parent && parent->GetToolTip(info); }

    void RemoveAllChildren() override;
    double GetTotalLength() override;
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override;
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override;
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* target, double position) override;
    void RemoveArrangeObj(void* entry) override;

    // The right edge of the clip before this one, or 0.
    double GetLeftLimit(CScreenObj* clip);
    // The left edge of the clip after this one, or the lane's right edge.
    double GetRightLimit(CScreenObj* clip);
    // The last clip starting strictly before the time that still covers it.
    CGeneratorClip* ClipAt(double time);
    bool unsorted = false;

private:
    // The first child whose left edge is not below the value.
    size_t LowerBound(float value) const;
    // Sorts the clips by position and fits each to the next one.
    void SortAndFit();
    // Puts a clip just added last into its place and fits it and the clip
    // before it; the whole lane when it is not known to be in order.
    void FitInserted(CGeneratorClip* clip);
    // Fits the child at that index to the next one (or the lane's end).
    void FitAt(size_t i);
    // Places the clip's rectangle for the document's placement.
    void Place(CGeneratorClip* clip, double position, double length, double offset);

    int32_t acceptMask_;
    ClipType defaultClip_;
};

}  // namespace kv::trackview
