/*
 * Keeps a tree of rectangles and passes moves, drawing, selection and events through it.
 * Rectangles are in scene coordinates, not relative to the parent, so MoveBy shifts the whole
 * subtree. UpdateVisible rebuilds visibleChildren from children; Draw, SelectInRect and LeaveAll
 * walk that list, so it must be rebuilt after the tree changes and before they run. Timers,
 * refreshes, hovering and events go to the root. The owned flag decides whether the tree may
 * delete an object.
 */
#include "modules/trackview/framework/ScreenObj.h"

#include <algorithm>
#include <cfloat>

#include "modules/trackview/framework/Projection.h"

namespace kv::trackview {
namespace {

// Smallest index whose key is at least value, over ascending keys.
template <class Key>
int32_t FirstAtLeast(const ScreenList& list, float value, Key key) {
    const auto n = int32_t(list.size());
    if (n == 0) return 0;
    if (key(list[size_t(n - 1)]) < value) return n;
    // Once the last key is known to reach value, hi always marks a key that does. For keys 1, 3,
    // 5, 7 and value 4, lo moves to 1, hi to 2, and the answer is 2.
    int32_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (key(list[size_t(mid)]) < value)
            lo = mid;
        else
            hi = mid;
    }
    return key(list[size_t(lo)]) >= value ? lo : hi;
}

}  // namespace

CScreenObj::~CScreenObj() {
    // Children go first, while this object still links them to the root that their own destructors
    // notify.
    DeleteChildren();
    NotifyDestroyed();
}

void CScreenObj::DeleteChildren() {
    // Take the list first: a child's destructor reaches the root through
    // this object, which must not be walking a list being changed.
    ScreenList old;
    old.swap(children);
    for (CScreenObj* c : old) DeleteIfOwned(c);
    visibleChildren.clear();
}

void CScreenObj::AddChildAt(CScreenObj* child, float x, float y, bool isOwned) {
    if (!child) return;
    // x and y are scene coordinates, not an offset from this object.
    child->MoveTo(x, y);
    AddChild(child, isOwned);
}

void CScreenObj::FitToChildren() {
    if (children.empty()) {
        // Without children the rectangle shrinks to its lower corner. In both cases rect is set
        // directly, with no OnMove or OnResize.
        rect = {rect.x0, rect.y0, rect.x0, rect.y0};
        return;
    }
    CRectF box = children.front()->rect;
    for (const CScreenObj* c : children) {
        box.x0 = std::min(box.x0, c->rect.x0);
        box.y0 = std::min(box.y0, c->rect.y0);
        box.x1 = std::max(box.x1, c->rect.x1);
        box.y1 = std::max(box.y1, c->rect.y1);
    }
    rect = box;
}

int32_t CScreenObj::IndexOfChild(const CScreenObj* object) const {
    const auto it = std::find(children.begin(), children.end(), object);
    // An object not found yields the list's size, which RemoveChildAt refuses, so removing a
    // stranger does nothing.
    return int32_t(it - children.begin());
}

bool CScreenObj::Intersects(const CRectF& r) const {
    // Edges count: rectangles that merely touch intersect.
    return rect.x0 <= r.x1 && r.x0 <= rect.x1 && rect.y0 <= r.y1 && r.y0 <= rect.y1;
}

void CScreenObj::LeaveAll(int32_t value) {
    OnMouseLeave();
    for (size_t i = 0, n = visibleChildren.size(); i < n; ++i) visibleChildren[i]->LeaveAll(value);
}

CRectF CScreenObj::GetSizeLimits() { return {0, 0, FLT_MAX, FLT_MAX}; }
CRectF CScreenObj::GetLowerBounds() { return {-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX}; }
CRectF CScreenObj::GetUpperBounds() { return {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX}; }

// With reselect, the list receives every selectable object hit, selected before or not, and misses
// are deselected. Without it, only newly selected objects are listed and nothing is deselected.
void CScreenObj::SelectStep(const CRectF& r, ScreenList& list, bool reselect) {
    if (!IsSelectable()) return;
    const bool was = IsSelected();
    // The overlap of both rectangles; if they are apart, a lower edge ends up above its upper one
    // and hit is false.
    const CRectF cut{std::max(r.x0, rect.x0), std::max(r.y0, rect.y0), std::min(r.x1, rect.x1),
                     std::min(r.y1, rect.y1)};
    const bool hit = cut.x0 <= cut.x1 && cut.y0 <= cut.y1;
    if (reselect) {
        if (hit) {
            if (!was) Select();
            list.push_back(this);
        } else if (was) {
            Deselect();
        }
    } else if (!was && hit) {
        Select();
        list.push_back(this);
    }
}

void CScreenObj::SelectInRect(const CRectF& r, ScreenList& list) {
    SelectStep(r, list, true);
    for (size_t i = 0, n = visibleChildren.size(); i < n; ++i) visibleChildren[i]->SelectInRect(r, list);
}

void CScreenObj::AddToSelectionInRect(const CRectF& r, ScreenList& list) {
    SelectStep(r, list, false);
    // Walks children rather than visibleChildren, so objects outside the view can join the
    // selection too.
    for (size_t i = 0, n = children.size(); i < n; ++i) children[i]->AddToSelectionInRect(r, list);
}

void CScreenObj::Draw() {
    // Drawn before its children, so they appear on top of it, later ones over earlier ones.
    DrawSelf();
    for (size_t i = 0, n = visibleChildren.size(); i < n; ++i) visibleChildren[i]->Draw();
}

void CScreenObj::UpdateVisible(const CRectF& clip) {
    visibleChildren.clear();
    visibleChildren.reserve(children.size());
    for (CScreenObj* c : children) {
        // A child that is hidden or outside the clip cuts off its whole subtree, whose older lists
        // are then not reached by Draw. UpdateVisible overrides may move objects but must not add
        // or remove children here, as the loop is walking that list.
        if (c->shown && c->Intersects(clip)) {
            visibleChildren.push_back(c);
            c->UpdateVisible(clip);
        }
    }
}

void CScreenObj::UpdateVisibleInView() { UpdateVisible(GetVisibleRect(0.0f)); }

bool CScreenObj::TimerHas(CScreenObj*) {
    CScreenObj* root = GetRoot();
    // A root that keeps no timers has none to report (asking itself again
    // would never end).
    if (root == this) return false;
    return root->TimerHas(this);
}

bool CScreenObj::Create(float x0, float y0, float x1, float y1, CScreenObj* newParent, int32_t index, bool isOwned) {
    parent = newParent;
    rect = {x0, y0, x1, y1};
    owned = isOwned;
    // Inserted before OnCreate so that the hook can already reach the parent and the root. On
    // failure the object is taken out again by position, so OnCreate must not reorder the siblings
    // before it; the object itself is not deleted.
    const int32_t position = parent ? parent->InsertChild(this, index) : index;
    if (OnCreate()) {
        OnResize(kEdgeAll);
        return true;
    }
    if (parent) parent->RemoveChildAt(position);
    return false;
}

bool CScreenObj::CreateRelative(float fx0, float fy0, float fx1, float fy1, CScreenObj* newParent) {
    // Without a parent the fractions serve as plain coordinates.
    if (!newParent) return Create(fx0, fy0, fx1, fy1, nullptr, -1, true);
    const CRectF& p = newParent->rect;
    const float w = p.x1 - p.x0, h = p.y1 - p.y0;
    // In a parent from x 100 to 300, a fraction of 0.25 lands at 150.
    return Create(p.x0 + fx0 * w, p.y0 + fy0 * h, p.x0 + fx1 * w, p.y0 + fy1 * h, newParent, -1, true);
}

void CScreenObj::SetRect(const CRectF& r, int32_t edges) {
    // The move comes first because MoveTo takes its shift from the old corner, and it carries the
    // children along. The assignment after it then changes the size, which children learn of only
    // through what OnResize does.
    if (r.x0 != rect.x0 || r.y0 != rect.y0) MoveTo(r.x0, r.y0);
    rect = r;
    OnResize(edges);
}

void CScreenObj::MoveTo(float x, float y) { MoveBy(x - rect.x0, y - rect.y0); }

void CScreenObj::MoveBy(float dx, float dy) {
    rect.x0 += dx;
    rect.x1 += dx;
    rect.y0 += dy;
    rect.y1 += dy;
    // OnMove sees the rectangle already shifted; CViewAnchor relies on this to cancel the shift.
    OnMove(dx, dy);
    for (size_t i = 0; i < children.size(); ++i) children[i]->MoveBy(dx, dy);
}

void CScreenObj::AddChild(CScreenObj* child, bool isOwned) {
    if (!child) return;
    // The child is not taken out of an earlier parent's list; detach it first, or two lists hold
    // it.
    children.push_back(child);
    child->parent = this;
    child->owned = isOwned;
}

int32_t CScreenObj::InsertChild(CScreenObj* child, int32_t index) {
    // A negative index means append. The returned position is the real one, which Create needs to
    // undo the insertion.
    if (index < 0 || size_t(index) > children.size()) {
        // Past the end appends as well, instead of writing outside the list.
        children.push_back(child);
        return int32_t(children.size()) - 1;
    }
    children.insert(children.begin() + index, child);
    return index;
}

void CScreenObj::RemoveChildAt(int32_t index) {
    if (index < 0 || size_t(index) >= children.size()) return;
    // The object keeps its parent pointer, so its destructor can still reach the root.
    // visibleChildren is not changed either, so UpdateVisible must run before the next Draw.
    children.erase(children.begin() + index);
}

void CScreenObj::DeleteChildAt(int32_t index) {
    if (index < 0 || size_t(index) >= children.size()) return;
    CScreenObj* c = children[size_t(index)];
    // Leaves the list before it is deleted, so that code reached from its destructor does not find
    // it there.
    RemoveChildAt(index);
    DeleteIfOwned(c);
}

void CScreenObj::RemoveChild(CScreenObj* object) { RemoveChildAt(IndexOfChild(object)); }

void CScreenObj::DeleteChild(CScreenObj* object) {
    RemoveChild(object);
    DeleteIfOwned(object);
}

void CScreenObj::DeleteIfOwned(CScreenObj* object) {
    // An owned object must come from new; members and objects held elsewhere are added as not
    // owned.
    if (object && object->owned) delete object;
}

void CScreenObj::DeleteFromParent(CScreenObj* object) {
    // An object without a parent is left alone, even if it is owned.
    if (object && object->parent) object->parent->DeleteChild(object);
}

void CScreenObj::DeleteAllFromParents(const ScreenList& list) {
    // The list must be separate from a parent's children, which shrink at each step, and must not
    // name an object already deleted along with an earlier entry.
    for (CScreenObj* o : list) DeleteFromParent(o);
}

void CScreenObj::DetachFromParent(CScreenObj* object) {
    if (object && object->parent) object->parent->RemoveChild(object);
}

void CScreenObj::ReverseChildren() { std::reverse(children.begin(), children.end()); }

CScreenObj* CScreenObj::GetRoot() {
    // An object without a parent is its own root.
    CScreenObj* o = this;
    while (o->parent) o = o->parent;
    return o;
}

CScreenObj* CScreenObj::FindDeepestAt(float x, float y) {
    CScreenObj* current = this;
    for (;;) {
        current->BeforeHitTest();
        CScreenObj* next = nullptr;
        // The first child containing the point wins, edges included, and the search never backs
        // out of it. Hidden children are considered as well. The starting object is not tested, so
        // it is the answer when no child matches.
        for (CScreenObj* c : current->children) {
            const CRectF& r = c->rect;
            if (r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1) {
                next = c;
                break;
            }
        }
        if (!next) return current;
        current = next;
    }
}

bool CScreenObj::FindAcceptingAncestor(int32_t mask, CScreenObj* start, CScreenObj*& out) {
    // The search begins with start itself; out keeps its value when nobody accepts.
    for (CScreenObj* o = start; o; o = o->parent) {
        if (o->GetAcceptMask() & mask) {
            out = o;
            return true;
        }
    }
    return false;
}

bool CScreenObj::FindDropTarget(CScreenObj* searchRoot, float dx, float dy, CScreenObj*& out) {
    // The tested point is the dragged object's lower corner after the shift, not the mouse
    // position.
    CScreenObj* deepest = searchRoot->FindDeepestAt(rect.x0 + dx, rect.y0 + dy);
    return FindAcceptingAncestor(GetDragKind(), deepest, out);
}

template <bool kAlongX>
void CScreenObj::UpdateVisibleSorted(const CRectF& clip) {
    visibleChildren.clear();
    visibleChildren.reserve(children.size());
    // Needs children sorted so that both edges ascend along the axis. The range begins at the
    // first child whose far edge reaches lo and ends before the first whose near edge reaches hi.
    // With spans 0..10, 10..20, 20..30 and a clip of 12..20, only the second is taken. The other
    // axis and Intersects are not consulted.
    const float lo = kAlongX ? clip.x0 : clip.y0, hi = kAlongX ? clip.x1 : clip.y1;
    const int32_t first =
        FirstAtLeast(children, lo, [](const CScreenObj* c) { return kAlongX ? c->rect.x1 : c->rect.y1; });
    const int32_t last =
        FirstAtLeast(children, hi, [](const CScreenObj* c) { return kAlongX ? c->rect.x0 : c->rect.y0; });
    for (int32_t i = first; i < last; ++i) {
        CScreenObj* c = children[size_t(i)];
        if (!c->shown) continue;
        visibleChildren.push_back(c);
        c->UpdateVisible(clip);
    }
}

void CScreenObj::UpdateVisibleSortedX(const CRectF& clip) { UpdateVisibleSorted<true>(clip); }
void CScreenObj::UpdateVisibleSortedY(const CRectF& clip) { UpdateVisibleSorted<false>(clip); }

template <bool kAlongX>
void CScreenObj::AddToSelectionSorted(const CRectF& r, ScreenList& list) {
    SelectStep(r, list, false);
    // Uses the same range and needs the same sorting as UpdateVisibleSorted; the children in it
    // still test both axes themselves in SelectStep.
    const float lo = kAlongX ? r.x0 : r.y0, hi = kAlongX ? r.x1 : r.y1;
    const int32_t first =
        FirstAtLeast(children, lo, [](const CScreenObj* c) { return kAlongX ? c->rect.x1 : c->rect.y1; });
    const int32_t last =
        FirstAtLeast(children, hi, [](const CScreenObj* c) { return kAlongX ? c->rect.x0 : c->rect.y0; });
    for (int32_t i = first; i < last; ++i) children[size_t(i)]->AddToSelectionInRect(r, list);
}

void CScreenObj::AddToSelectionSortedX(const CRectF& r, ScreenList& list) { AddToSelectionSorted<true>(r, list); }
void CScreenObj::AddToSelectionSortedY(const CRectF& r, ScreenList& list) { AddToSelectionSorted<false>(r, list); }

void CScreenObj::CollectChildrenInRangeX(float lo, float hi, ScreenList& list) {
    const auto x0 = [](const CScreenObj* c) { return c->rect.x0; };
    const int32_t first = FirstAtLeast(children, lo, x0);
    const int32_t last = FirstAtLeast(children, hi, x0);
    // Takes children whose x0 lies in lo..hi, hi excluded: starts 0, 10, 20 with 5..20 give just
    // 10. They go in front of what the list already holds, in their own order.
    if (first < last) list.insert(list.begin(), children.begin() + first, children.begin() + last);
}

void CScreenObj::SendEvent(const char* name, const char* text, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5) {
    // The root receives the event directly, with this object as the sender; the parents between
    // are not asked.
    GetRoot()->OnEvent(this, name, text, a1, a2, a3, a4, a5);
}

void CScreenObj::StartTimer(int32_t period, int32_t argument) { GetRoot()->TimerAdd(this, period, argument); }
void CScreenObj::StopTimer() { GetRoot()->TimerRemove(this); }
bool CScreenObj::HasTimer() { return GetRoot()->TimerHas(this); }
void CScreenObj::RequestRefresh(bool recursive, int32_t flags) { GetRoot()->RefreshAdd(this, recursive, flags); }
void CScreenObj::CancelRefresh() { GetRoot()->RefreshRemove(this); }

void CScreenObj::NotifyDestroyed() {
    // Runs from the destructor, when the derived part is already gone, so virtual calls on this
    // object no longer reach derived overrides. The timer stops before the root is told.
    StopTimer();
    GetRoot()->ObjectDestroyed(this);
}

bool CScreenObj::IsHovered() { return GetRoot()->HoverObject() == this; }
float CScreenObj::GetFrameTime() { return GetRoot()->FrameTime(); }

void CScreenObj::RefreshTree(bool recursive, int32_t flags) {
    if (recursive)
        for (size_t i = 0; i < children.size(); ++i) children[i]->RefreshTree(recursive, flags);
    Refresh(flags);
}

void CScreenObj::RefreshToDepth(int32_t depth, int32_t flags) {
    Refresh(flags);
    // Depth 0 refreshes this object alone, 1 adds its children, and so on.
    if (depth > 0)
        for (size_t i = 0; i < children.size(); ++i) children[i]->RefreshToDepth(depth - 1, flags);
}

}  // namespace kv::trackview
