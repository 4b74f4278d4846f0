#pragma once
// The screen-object tree of the arranger view: every object drawn or touched
// has a parent, an ordered child list (with ownership), a rectangle in scene
// units, hit testing, culling of its subtree, the drawing traversal, rubber-
// band selection, drag-and-drop queries, and services it asks of the root of
// its tree (events, timers, deferred refresh, hover and capture).
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

struct CPointF {
    float x = 0, y = 0;
    friend bool operator==(CPointF, CPointF) = default;
};

struct CToolTipInfo;
class CScreenObj;
using ScreenList = std::vector<CScreenObj*>;

// Edge masks for OnResize, SetRect and OnEdgesDragged.
enum : int32_t { kEdgeX0 = 1, kEdgeX1 = 2, kEdgeY0 = 4, kEdgeY1 = 8, kEdgeAll = 15 };

struct CScreenRect {
    virtual ~CScreenRect() = default;
    CScreenObj* parent = nullptr;
    CRectF rect;
};

class CScreenObj : public CScreenRect {
public:
    CScreenObj() = default;
    CScreenObj(const CScreenObj&) = delete;
    CScreenObj& operator=(const CScreenObj&) = delete;
    // Deletes the owned children, then tells the root to forget this object.
    // It does not unlink itself: whoever deletes a linked object removes it
    // from its parent first.
    ~CScreenObj() override;

    virtual void DeleteChildren();
    virtual void AddChildAt(CScreenObj* child, float x, float y, bool owned);
    virtual CPointF GetAnchor() { return {}; }
    virtual CScreenObj* Clone() { return new CScreenObj; }
    virtual bool OnCreate() { return true; }
    virtual int32_t GetAcceptMask() { return 0; }
    virtual int32_t GetDragKind() { return 0; }
    virtual bool OnTimer() { return false; }
    virtual void FitToChildren();
    virtual void TimerAdd(CScreenObj*, int32_t /*period*/, int32_t /*argument*/) {}
    virtual void TimerRemove(CScreenObj*) {}
    virtual int32_t IndexOfChild(const CScreenObj* object) const;
    virtual bool Intersects(const CRectF& r) const;
    virtual void OnMouseEnter(float, float) {}
    virtual void OnMouseLeave() {}
    virtual void LeaveAll(int32_t value);
    virtual void OnMove(float, float) {}
    virtual bool OnLeftDown(float, float) { return false; }
    virtual void OnLeftUp(float, float) {}
    virtual bool OnLeftDoubleClick(float, float) { return false; }
    virtual bool OnRightDoubleClick(float, float) { return false; }
    virtual bool OnRightDown(float, float) { return false; }
    virtual void OnRightUp(float, float) {}
    // Snap steps of the edges x0, y0, x1, y1; zero or less means none.
    virtual CRectF GetSnapSteps() { return {-1, -1, -1, -1}; }
    virtual void OnResize(int32_t /*edges*/) {}
    // Minimum width, minimum height, maximum width, maximum height.
    virtual CRectF GetSizeLimits();
    virtual CRectF GetLowerBounds();
    virtual CRectF GetUpperBounds();
    virtual void OnEdgesDragged(int32_t /*edges*/, const CRectF& /*start*/) {}
    virtual void RefreshAdd(CScreenObj*, bool /*recursive*/, int32_t /*flags*/) {}
    virtual void RefreshRemove(CScreenObj*) {}
    virtual void Refresh(int32_t /*flags*/) { UpdateVisibleInView(); }
    virtual void SelectInRect(const CRectF& r, ScreenList& list);
    virtual void AddToSelectionInRect(const CRectF& r, ScreenList& list);
    virtual bool StartsRubberBand() { return true; }
    virtual bool IsSelectable() { return false; }
    virtual void Select() {}
    virtual void Deselect() {}
    virtual bool IsSelected() { return false; }
    virtual void ObjectDestroyed(CScreenObj*) {}
    // Whether ObjectDestroyed has anything to forget: a root that lists no
    // object (no hover, capture, refresh, timer or selection) needs no word
    // from each object of a subtree that leaves it, such as a song's clips.
    virtual bool ListsObjects() const { return false; }
    virtual void OnMouseMove(float, float) {}
    virtual void Draw();
    virtual void OnEvent(CScreenObj* /*sender*/, const char* /*name*/, const char* /*text*/, int32_t, int32_t, int32_t,
                         int32_t, int32_t) {}
    virtual void DrawSelf() {}
    virtual bool GetToolTip(CToolTipInfo&) { return false; }
    virtual bool OnContextMenu(CPointF) { return false; }
    virtual void DrawDropAllowed() { DrawSelf(); }
    virtual void DrawDropRefused() { DrawSelf(); }
    virtual void UpdateVisible(const CRectF& clip);
    // Culls against the part of the scene plane the viewport shows.
    virtual void UpdateVisibleInView();
    virtual void OnTimerStarted(int32_t /*argument*/) {}
    // Asks the root; an object that is its own root (and does not override
    // this) answers false.
    virtual bool TimerHas(CScreenObj* object);
    // Before a hit test looks among the children: an object whose children
    // only the pointer needs (a clip's grips) makes them here.
    virtual void BeforeHitTest() {}

    bool Create(float x0, float y0, float x1, float y1, CScreenObj* parent, int32_t index, bool owned);
    bool CreateRelative(float fx0, float fy0, float fx1, float fy1, CScreenObj* parent);
    void SetRect(const CRectF& r, int32_t edges);
    void MoveTo(float x, float y);
    void MoveBy(float dx, float dy);
    void AddChild(CScreenObj* child, bool owned);
    int32_t InsertChild(CScreenObj* child, int32_t index);
    void RemoveChildAt(int32_t index);
    void DeleteChildAt(int32_t index);
    void RemoveChild(CScreenObj* object);
    void DeleteChild(CScreenObj* object);
    static void DeleteIfOwned(CScreenObj* object);
    static void DeleteFromParent(CScreenObj* object);
    static void DeleteAllFromParents(const ScreenList& list);
    static void DetachFromParent(CScreenObj* object);
    void ReverseChildren();
    CScreenObj* GetRoot();
    CScreenObj* FindDeepestAt(float x, float y);
    static bool FindAcceptingAncestor(int32_t mask, CScreenObj* start, CScreenObj*& out);
    bool FindDropTarget(CScreenObj* searchRoot, float dx, float dy, CScreenObj*& out);
    void UpdateVisibleSortedX(const CRectF& clip);
    void UpdateVisibleSortedY(const CRectF& clip);
    void AddToSelectionSortedX(const CRectF& r, ScreenList& list);
    void AddToSelectionSortedY(const CRectF& r, ScreenList& list);
    void CollectChildrenInRangeX(float lo, float hi, ScreenList& list);

    void SendEvent(const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
    void StartTimer(int32_t period, int32_t argument);
    void StopTimer();
    bool HasTimer();
    void RequestRefresh(bool recursive, int32_t flags);
    void CancelRefresh();
    void NotifyDestroyed();
    bool IsHovered();
    float GetFrameTime();
    void RefreshTree(bool recursive, int32_t flags);
    void RefreshToDepth(int32_t depth, int32_t flags);

    bool owned = false;
    ScreenList children;
    ScreenList visibleChildren;
    bool shown = true;

    // Whether this object heads the part of the tree whose objects share its
    // look (the arranger's track stack). Objects walk up to it several times
    // for every clip placed, so the answer is a flag, not a type test.
    bool HeadsLook() const { return headsLook_; }

protected:
    void MarkHeadsLook() { headsLook_ = true; }
    // Root queries answered by CScreenRoot; plain objects have none.
    virtual CScreenObj* HoverObject() { return nullptr; }
    virtual float FrameTime() { return 0.0f; }
    void SelectStep(const CRectF& r, ScreenList& list, bool reselect);

private:
    bool headsLook_ = false;
    template <bool kAlongX>
    void UpdateVisibleSorted(const CRectF& clip);
    template <bool kAlongX>
    void AddToSelectionSorted(const CRectF& r, ScreenList& list);
};

}  // namespace kv::trackview
