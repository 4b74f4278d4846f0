/*
 * The root's pointer handlers drive everything: a press starts a band or arms a drag, a move past
 * the pixel threshold begins the drag, and the release drops it. The group's children list is the
 * selection, so it has to change together with the objects' selected flags. A plain group detaches
 * or clones its members and places them itself. A drop tracker with a sink leaves them in their
 * lanes and reports records instead. The handlers use group without a check, so EnsureParts has to
 * run first.
 */
#include "modules/trackview/arrange/Selection.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/arrange/SkinSettings.h"

namespace kv::trackview {
namespace {

float SnapAxis(float value, float step) {
    if (!(step > 0)) return value;
    const float q = value / step;
    const float r = q >= 0 ? std::floor(q + 0.5f) : std::ceil(q - 0.5f);
    return r * step;
}

// The pointer is only compared, not followed, so an object that is being destroyed can be passed.
void Erase(ScreenList& list, const CScreenObj* object) {
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// The document handle of the track a lane belongs to.
void* TrackHandleOf(CScreenObj* lane) {
    auto* l = dynamic_cast<CArrangeObj*>(lane);
    return l ? l->GetParentDocHandle() : nullptr;
}

void* DocHandleOf(CScreenObj* object) {
    auto* o = dynamic_cast<CArrangeObj*>(object);
    return o ? o->GetDocHandle() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- group

void CSelectionGroup::AddMember(CScreenObj* object) {
    if (object && !IsMember(object)) children.push_back(object);
}

void CSelectionGroup::RemoveMember(CScreenObj* object) { Erase(children, object); }

bool CSelectionGroup::IsMember(const CScreenObj* object) const {
    return std::find(children.begin(), children.end(), object) != children.end();
}

CPointF CSelectionGroup::Snap(CPointF p) const { return {SnapAxis(p.x, gridX), SnapAxis(p.y, gridY)}; }

CPointF CSelectionGroup::Probe(CScreenObj* member, CPointF offset) {
    const CPointF anchor = member->GetAnchor();
    return {anchor.x + offset.x, anchor.y + offset.y};
}

CScreenObj* CSelectionGroup::FindTarget(CScreenObj* member, CPointF offset) {
    if (!parent) return nullptr;
    const CPointF probe = Probe(member, offset);
    CScreenObj* target = nullptr;
    return member->FindDropTarget(parent, probe.x, probe.y, target) ? target : nullptr;
}

void CSelectionGroup::BeginDrag(bool move) {
    if (move)
        DetachMembers();
    else
        CloneMembers();
    FitToChildren();
}

void CSelectionGroup::DetachMembers() {
    for (CScreenObj* m : children) DetachFromParent(m);
}

void CSelectionGroup::CloneMembers() {
    ScreenList scratch;
    // A member that cannot be cloned leaves the list and the drag goes on with the rest. Otherwise
    // the copy takes over its original's slot, so the order is kept.
    for (auto it = children.begin(); it != children.end();) {
        CScreenObj* copy = (*it)->Clone();
        if (!copy) {
            it = children.erase(it);
            continue;
        }
        copy->SelectInRect({0, 0, -1, -1}, scratch);
        // The group stands in as parent during the drag. Drop clears this link before the target
        // takes the copy.
        copy->parent = this;
        copy->owned = true;
        *it++ = copy;
    }
}

void CSelectionGroup::Drop() {
    const CPointF off = GetSnappedOffset();
    ScreenList landed;
    // The index advances only after a member has landed, because erasing one moves the next into
    // the same slot.
    for (size_t i = 0; i < children.size();) {
        CScreenObj* member = children[i];
        CScreenObj* target = FindTarget(member, off);
        if (!target) {
            // Dropped beside everything: it leaves the list, and an object
            // the group made (a copy) is freed; one that belongs to someone
            // else is only let go.
            children.erase(children.begin() + std::ptrdiff_t(i));
            DeleteIfOwned(member);
            continue;
        }
        const float x = member->rect.x0 + off.x;
        const float y = member->rect.y0 + off.y;
        ScreenList near;
        // The window is an eighth to each side of the landing x: for x = 4 it covers 3.875 to
        // 4.125.
        target->CollectChildrenInRangeX(x - 0.125f, x + 0.125f, near);
        // A member already placed there (two members at one position) is
        // not a neighbour to replace: it is still listed here.
        for (CScreenObj* n : near) {
            if (!IsMember(n)) landed.insert(landed.begin(), n);
        }
        if (member->parent == this) member->parent = nullptr;
        // The owned flag travels with the member, so a copy made for the drag is owned by its new
        // parent.
        target->AddChildAt(member, x, y, member->owned);
        ++i;
    }
    // Each neighbour once, even when two members landed beside it.
    std::sort(landed.begin(), landed.end());
    // unique removes only adjacent repeats, hence the sort by pointer just before.
    landed.erase(std::unique(landed.begin(), landed.end()), landed.end());
    DeleteAllFromParents(landed);
}

void CSelectionGroup::ClearMembers() { children.clear(); }

void CSelectionGroup::Forget(CScreenObj* object) {
    RemoveMember(object);
    Erase(keptList, object);
}

void CSelectionGroup::DeselectMembers() {
    for (CScreenObj* m : children) m->Deselect();
}

void CSelectionGroup::SelectMembers() {
    for (CScreenObj* m : children) m->Select();
}

void CSelectionGroup::SelectKept() {
    for (CScreenObj* m : keptList) m->Select();
}

// Sets the current selection aside for a Shift band. UpdateRubberBand empties children on each
// move and would otherwise lose it; MergeKept brings it back at the release.
void CSelectionGroup::KeepMembers() {
    keptList.insert(keptList.end(), children.begin(), children.end());
    children.clear();
}

void CSelectionGroup::MergeKept() {
    // The kept objects stayed selected, so a band never listed them again.
    children.insert(children.end(), keptList.begin(), keptList.end());
    keptList.clear();
}

// ---------------------------------------------------------------- drop tracker

CDropTracker::CDropTracker(const CSkinSettings* settings) : settings_(settings) {}

void CDropTracker::SetObjects(const ScreenList& list) { children = list; }

// work_ is the list that Update evaluates. It is rebuilt here, so a new drag does not inherit
// objects from an earlier one.
void CDropTracker::SetMode(bool move) {
    work_.clear();
    Fill(move);
    copy_ = !move;
    FitToChildren();
}

void CDropTracker::Fill(bool move) {
    for (CScreenObj* o : children) {
        o->shown = !move;
        work_.push_back(o);
    }
}

// work_ is non-empty only between SetMode and Update, so after an evaluated drop there is nothing
// left to show again.
void CDropTracker::ClearMembers() {
    CSelectionGroup::ClearMembers();
    for (CScreenObj* o : work_) o->shown = true;
    work_.clear();
}

void CDropTracker::Forget(CScreenObj* object) {
    CSelectionGroup::Forget(object);
    Erase(work_, object);
}

void CDropTracker::BeginDrag(bool move) {
    if (!sink_) return CSelectionGroup::BeginDrag(move);
    // With a controller the originals stay where they are (hidden in a
    // move) until the document moves them.
    SetObjects(ScreenList(children));
    SetMode(move);
}

// The sink gets a reference to lists_, whose contents last until the next Update.
void CDropTracker::Drop() {
    if (!sink_) return CSelectionGroup::Drop();
    Update();
    sink_(lists_);
}

void CDropTracker::Draw() {
    const CPointF d = GetSnappedOffset();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The drag offset replaces the current modelview matrix instead of adding to it; the pop below
    // restores it.
    glLoadIdentity();
    glTranslatef(d.x, d.y, 0);
    const CRectF view = parent ? parent->rect : CRectF{};
    auto* root = dynamic_cast<CScreenRoot*>(parent);
    // A screen root is culled against its view rectangle, any other parent against its own
    // rectangle.
    const CRectF& shownRect = root ? root->viewRect : view;
    for (CScreenObj* o : children) {
        const CRectF moved{o->rect.x0 + d.x, o->rect.y0 + d.y, o->rect.x1 + d.x, o->rect.y1 + d.y};
        if (moved.x1 < shownRect.x0 || moved.x0 > shownRect.x1 || moved.y1 < shownRect.y0 || moved.y0 > shownRect.y1)
            continue;
        if (FindTarget(o, d))
            o->DrawDropAllowed();
        else
            o->DrawDropRefused();
    }
    // The mode is set again because an object's drawing may have left another matrix stack
    // current, and the pop must match the push.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Gives each affected object at most one entry, whose state is revised as further dragged objects
// are evaluated, and turns the entries into records at the end. The objects must still sit in
// their original lanes, since their parent supplies the source track.
void CDropTracker::Update() {
    lists_.copies.clear();
    lists_.changes.clear();
    if (copy_) {
        for (CScreenObj* o : children) o->Deselect();
    }
    // Slightly under the minimum distance, so a clip exactly that far away stays. With a distance
    // of 1 and a landing at 8, clips from 7.05 to 8.95 are affected.
    const float reach = 0.95f * (settings_ ? settings_->clipMinDistance : DefaultLook().clipMinDistance);
    const CPointF d = GetSnappedOffset();
    std::vector<Entry> entries;
    // Maps to positions in entries rather than to pointers, which would dangle if the vector grew.
    std::unordered_map<CScreenObj*, size_t> index;
    entries.reserve(work_.size());
    index.reserve(work_.size() * 2);

    for (CScreenObj* o : work_) {
        o->shown = true;
        CScreenObj* target = FindTarget(o, d);
        auto found = index.find(o);
        if (!target) {
            // In a move, a clip dropped beside everything is removed from the document. In a copy
            // nothing happens to it, and an entry it already has as a neighbour stays.
            if (!copy_) {
                if (found == index.end()) {
                    index.emplace(o, entries.size());
                    entries.push_back({o, kRemoveDragged, nullptr, 0.0});
                } else {
                    entries[found->second] = {o, kRemoveDragged, nullptr, 0.0};
                }
            }
            continue;
        }
        const double p = double(o->rect.x0) + d.x + o->GetAnchor().x;
        if (found == index.end()) {
            index.emplace(o, entries.size());
            entries.push_back({o, copy_ ? kCopy : kPlace, target, p});
        } else {
            // An earlier dragged object already listed this one as a neighbour to remove. In a
            // copy it is then moved instead: copying clips at 0 and 4 by +4 lands the first on the
            // second, so the second moves to 8 rather than being deleted and copied.
            Entry& e = entries[found->second];
            if (!copy_)
                e.state = kPlace;
            else if (e.state == kRemoveNear)
                e.state = kPlace;
            e.target = target;
            e.position = p;
        }
        // The clips near the landing position (the lane keeps them by x0).
        const ScreenList& lane = target->children;
        // The binary search relies on the lane's children being sorted by x0.
        auto it = std::lower_bound(lane.begin(), lane.end(), float(p - reach),
                                   [](const CScreenObj* c, float v) { return c->rect.x0 < v; });
        for (; it != lane.end() && (*it)->rect.x0 <= float(p + reach); ++it) {
            CScreenObj* n = *it;
            auto nf = index.find(n);
            if (nf == index.end()) {
                index.emplace(n, entries.size());
                entries.push_back({n, kRemoveNear, nullptr, 0.0});
                continue;
            }
            Entry& e = entries[nf->second];
            if (!copy_ && e.state != kPlace && e.state != kRemoveDragged) e.state = kRemoveNear;
            // A copy landed on the old place of an object that is itself being copied, so that
            // object moves instead. This also covers a copy dropped within reach of its own
            // original: its entry was added above, so it finds itself here and becomes a plain
            // move.
            if (copy_ && e.state == kCopy) e.state = kPlace;
        }
    }

    // Only kCopy entries go to copies. Placements and removals share changes, and a removal leaves
    // the destination fields at their defaults.
    for (const Entry& e : entries) {
        KvDropRecord r;
        r.clip = DocHandleOf(e.object);
        r.sourceTrack = TrackHandleOf(e.object->parent);
        if (e.state == kRemoveDragged || e.state == kRemoveNear) {
            // It leaves the dragged objects; unselected too, so that the
            // selection flags and the member list agree.
            RemoveMember(e.object);
            e.object->Deselect();
        } else {
            r.destinationTrack = TrackHandleOf(e.target);
            r.position = e.position;
        }
        (e.state == kCopy ? lists_.copies : lists_.changes).push_back(r);
    }
    // Evaluated: the drag is over, and the objects may go before the next.
    work_.clear();
}

// ---------------------------------------------------------------- root

CSelectionRoot::CSelectionRoot() = default;

CSelectionRoot::~CSelectionRoot() { timers_.clear(); }

void CSelectionRoot::TimerAdd(CScreenObj* object, int32_t period, int32_t argument) {
    if (!object) return;
    // Adding an object again restarts its count with the new period. The entry exists before
    // OnTimerStarted runs, so that call may already remove it.
    timers_[object] = {period, period};
    object->OnTimerStarted(argument);
}

void CSelectionRoot::TickTimers() {
    // The keys are taken first: OnTimer may start or stop any timer.
    std::vector<CScreenObj*> keys;
    keys.reserve(timers_.size());
    for (const auto& entry : timers_) keys.push_back(entry.first);
    for (CScreenObj* object : keys) {
        // Looked up afresh, since an earlier object's OnTimer may have removed this timer.
        auto it = timers_.find(object);
        if (it == timers_.end()) continue;
        // A period of 3 fires on every third tick; a period of 1 or less fires on each.
        if (--it->second.counter > 0) continue;
        it->second.counter = it->second.reload;
        // Erased by key, because OnTimer may have removed the entry and left the iterator invalid.
        // For the same reason the counter is refilled before the call.
        if (!object->OnTimer()) timers_.erase(object);
    }
}

void CSelectionRoot::ObjectDestroyed(CScreenObj* object) {
    CScreenRoot::ObjectDestroyed(object);
    timers_.erase(object);
    // The group is not asked to forget itself while it is being destroyed.
    if (group && object != group) group->Forget(object);
}

bool CSelectionRoot::EnsureParts() {
    if (!group) {
        group = CreateGroup();
        group->Create(0, 0, 1, 1, this, -1, true);
        group->shown = false;
    }
    if (!rubberBand) {
        rubberBand = CreateRubberBand();
        rubberBand->Create(0, 0, 1, 1, this, -1, true);
        rubberBand->shown = false;
    }
    return true;
}

// The lower limit is applied last and wins when the margins overlap: a view from 0 to 10 with
// margin 6 gives 6 for any x.
CPointF CSelectionRoot::Clamp(CPointF p) const {
    const float x0 = viewRect.x0 + marginX, x1 = viewRect.x1 - marginX;
    const float y0 = viewRect.y0 + marginY, y1 = viewRect.y1 - marginY;
    return {std::max(x0, std::min(x1, p.x)), std::max(y0, std::min(y1, p.y))};
}

// dragStart must be set before the call, as the offset is measured from it. The grid is chosen
// anew each time, so pressing Alt during a drag takes effect at the next move.
void CSelectionRoot::SetCurrentPoint(CPointF p, int32_t modifiers) {
    currentPoint = p;
    lastModifiers = modifiers;
    if (!group) return;
    group->offsetX = p.x - dragStart.x;
    group->offsetY = p.y - dragStart.y;
    if (modifiers & kModAlt)
        group->SetGrid(altGridX, altGridY);
    else
        group->SetGrid(gridX, gridY);
}

// Rebuilds the selection from nothing on each call, so objects the band no longer touches drop
// out. The corners may come in any order, which lets a band be pulled in any direction. The kept
// objects are selected again before the search, so it passes over them.
void CSelectionRoot::UpdateRubberBand(CRectF r, bool movePane) {
    group->DeselectMembers();
    group->ClearMembers();
    group->SelectKept();
    if (!rubberBand) return;
    if (r.x0 > r.x1) std::swap(r.x0, r.x1);
    if (r.y0 > r.y1) std::swap(r.y0, r.y1);
    if (movePane) rubberBand->SetPaneRect(r);
    // Only objects not yet selected are found, so none is listed twice.
    AddToSelectionInRect(r, group->children);
}

// Returns the new state; the press handler starts no drag when the object has just been
// deselected.
bool CSelectionRoot::ToggleSelect(CScreenObj* object) {
    if (object->IsSelected()) {
        object->Deselect();
        group->RemoveMember(object);
        return false;
    }
    object->Select();
    group->AddMember(object);
    return true;
}

void CSelectionRoot::SetDragging(bool on) {
    dragging = on;
    if (group) group->shown = on;
    UpdateVisibleInView();
}

void CSelectionRoot::SetRubberBandActive(bool on) {
    rubberBandActive = on;
    if (rubberBand) rubberBand->shown = on;
    UpdateVisibleInView();
}

// Either axis is enough: with both thresholds at 5, a move of 3 by 5 pixels passes. Without a host
// there is no pixel scale and no drag begins.
bool CSelectionRoot::ThresholdPassed(CPointF p) const {
    if (!host) return false;
    const CPointF d = host->SceneToPixels({std::fabs(p.x - pressPoint.x), std::fabs(p.y - pressPoint.y)});
    return d.x >= dragThresholdX || d.y >= dragThresholdY;
}

void CSelectionRoot::OnLeftDownAt(float x, float y, int32_t modifiers) {
    const CPointF p = Clamp({x, y});
    dragStart = p;
    pressModifiers = modifiers;
    SetCurrentPoint(p, modifiers);
    CScreenObj* target = FindDeepestAt(p.x, p.y);
    if (target->StartsRubberBand()) {
        if (modifiers & kModShift) group->KeepMembers();
        UpdateRubberBand({p.x, p.y, p.x, p.y}, true);
        SetRubberBandActive(true);
    } else if (target->IsSelectable()) {
        bool drag = true;
        if (modifiers & kModShift) {
            drag = ToggleSelect(target);
            OnSelectionChange();
        } else if (!target->IsSelected()) {
            // A rectangle of no size selects what lies under the press and drops the previous
            // selection. An object already selected skips this, so a whole selection can be
            // dragged by one of its members.
            UpdateRubberBand({p.x, p.y, p.x, p.y}, true);
            OnSelectionChange();
        }
        if (drag) {
            // The drag is only armed here. Members are not detached, cloned or hidden until the
            // threshold is passed, so a plain click leaves them in place.
            dragging = true;
            group->shown = false;
            dragPending = true;
            SetRubberBandActive(false);
        }
    }
    CScreenRoot::OnLeftDownAt(p.x, p.y, modifiers);
}

void CSelectionRoot::OnMouseMoveAt(float x, float y, int32_t modifiers) {
    // Only a band is held inside the margins; a drag may follow the pointer beyond them.
    const CPointF p = rubberBandActive ? Clamp({x, y}) : CPointF{x, y};
    SetCurrentPoint(p, modifiers);
    if (rubberBandActive) {
        UpdateRubberBand({dragStart.x, dragStart.y, p.x, p.y}, true);
        return;
    }
    if (dragging) {
        if (dragPending && ThresholdPassed(p)) {
            dragPending = false;
            group->shown = true;
            // Ctrl counts as it was at the press, so changing it later does not switch between
            // move and copy.
            group->BeginDrag(!(pressModifiers & kModCtrl));
            UpdateVisible(viewRect);
        }
        return;
    }
    CScreenRoot::OnMouseMoveAt(p.x, p.y, modifiers);
}

void CSelectionRoot::OnLeftUpAt(float x, float y, int32_t modifiers) {
    if (rubberBandActive) {
        group->MergeKept();
        OnSelectionChange();
        SetRubberBandActive(false);
    } else if (dragging) {
        // While dragPending is still set this was just a click, so nothing is dropped. The drop
        // uses the offset of the latest move, since the release point is not stored here.
        if (!dragPending) {
            group->Drop();
            OnGroupDropped();
            if (host) host->OnSelectionChanged();
        }
        dragPending = false;
        SetDragging(false);
        ReleaseCapture();
        UpdateVisible(viewRect);
    }
    CScreenRoot::OnLeftUpAt(x, y, modifiers);
}

void CSelectionRoot::ClearRefreshQueue() {
    CScreenRoot::ClearRefreshQueue();
    // The call is virtual, so a drop tracker also shows the originals hidden by an unfinished
    // move.
    if (group) group->ClearMembers();
}

}  // namespace kv::trackview
