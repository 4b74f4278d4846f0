#include "modules/trackview/arrange/TrackLane.h"

#include <algorithm>
#include <limits>

#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/CachedCast.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

// Clips at or beyond this end are not counted in the lane's length.
constexpr double kLengthCutOff = 4000.125;

bool ByLeftEdge(const CScreenObj* a, const CScreenObj* b) { return a->rect.x0 < b->rect.x0; }

}  // namespace

void CTrackLane::Draw() {
    const CLookTextureSet* set = Textures();
    if (!set || !shown || visibleChildren.empty()) return;
    DrawClipPasses(visibleChildren, *set, Look().clipAlwaysRenderGlow);
}

void CTrackLane::Refresh(int32_t) {
    SortAndFit();
    unsorted = false;
}

void CTrackLane::RemoveAllChildren() {
    // The document owns the clips and frees them itself; the lane only lets
    // go of them.
    NoteViewChange();
    while (!children.empty()) Detach(children.back());
    CancelRefresh();
}

double CTrackLane::GetTotalLength() {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* clip = CachedCast<CGeneratorClip>(*it);
        if (!clip) continue;
        const double end = double(clip->rect.x0) + clip->GetPlacedLength();
        if (end < kLengthCutOff) return end;
    }
    return 0.0;
}

void CTrackLane::Place(CGeneratorClip* clip, double position, double length, double offset) {
    const CSkinSettings& look = Look();
    const double drawn = std::max(length, double(look.clipMinLength));
    const float height = look.clipHeight * (look.clipBigger4Grab > 0 ? look.clipBigger4Grab : 1.0f);
    const float y0 = rect.y0 + ((rect.y1 - rect.y0) - height) / 2;
    if (clip->parent == this) {
        clip->rect = {float(position), y0, float(position + drawn), y0 + height};
        clip->OnResize(kEdgeAll);
    } else {
        // Not owned: the document frees its objects itself.
        clip->Create(float(position), y0, float(position + drawn), y0 + height, this, -1, false);
    }
    clip->SetPlacement(length, offset);
}

void* CTrackLane::InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) {
    NoteViewChange();
    auto* clip = CachedCast<CGeneratorClip>(FromPart(child));
    // An object already under a parent would end up in two child lists.
    if (!clip || clip->parent) return nullptr;
    Place(clip, position, length, offset);
    clip->NoteTouched();
    FitInserted(clip);
    ChildrenChanged();
    return EntryOf(clip);
}

void* CTrackLane::MoveArrangeObj(void* entry, double position, double length, double offset) {
    NoteViewChange();
    // Moving an object that is not one of the lane's clips changes nothing.
    auto* clip = CachedCast<CGeneratorClip>(ChildFromEntry(entry));
    if (!clip) return nullptr;
    // The document passes the length and offset it keeps: an undone resize
    // comes back through here, so both are applied, not only the position.
    Place(clip, position, length, offset);
    clip->NoteTouched();
    SortAndFit();
    ChildrenChanged();
    return entry;
}

void* CTrackLane::MoveArrangeObjToOther(void* entry, IArrangeObj* target, double position) {
    NoteViewChange();
    auto* clip = CachedCast<CGeneratorClip>(ChildFromEntry(entry));
    if (!clip || !target) return nullptr;
    const double length = clip->GetPlacedLength();
    const double offset = clip->GetStartOffset();
    CArrangeObj* track = GetParentObj();
    if (target == static_cast<IArrangeObj*>(this) || (track && target == static_cast<IArrangeObj*>(track)))
        return MoveArrangeObj(entry, position, length, offset);
    const double oldPosition = clip->rect.x0;
    RemoveArrangeObj(entry);
    if (void* placed = target->InsertArrangeObj(clip, position, length, offset)) return placed;
    // The other part refused it: the clip stays where it was rather than
    // hanging in no lane while the document still lists it.
    InsertArrangeObj(clip, oldPosition, length, offset);
    return nullptr;
}

void CTrackLane::RemoveArrangeObj(void* entry) {
    NoteViewChange();
    CArrangeObj* clip = ChildFromEntry(entry);
    if (!clip) return;
    Detach(clip);
    SortAndFit();
    ChildrenChanged();
}

size_t CTrackLane::LowerBound(float value) const {
    const auto it = std::lower_bound(children.begin(), children.end(), value,
                                     [](const CScreenObj* c, float v) { return c->rect.x0 < v; });
    return size_t(it - children.begin());
}

double CTrackLane::GetLeftLimit(CScreenObj* clip) {
    if (!clip) return 0.0;
    const size_t i = LowerBound(clip->rect.x0);
    return i > 0 ? double(children[i - 1]->rect.x1) : 0.0;
}

double CTrackLane::GetRightLimit(CScreenObj* clip) {
    if (!clip) return rect.x1;
    const size_t i = LowerBound(clip->rect.x0);
    return i + 1 < children.size() ? double(children[i + 1]->rect.x0) : double(rect.x1);
}

CGeneratorClip* CTrackLane::ClipAt(double time) {
    const size_t i = LowerBound(float(time));
    if (i == 0) return nullptr;
    CScreenObj* c = children[i - 1];
    if (time < c->rect.x0 || time > c->rect.x1 || c->rect.y1 <= c->rect.y0) return nullptr;
    return CachedCast<CGeneratorClip>(c);
}

void CTrackLane::SortAndFit() {
    std::stable_sort(children.begin(), children.end(), ByLeftEdge);
    for (size_t i = 0; i < children.size(); ++i) FitAt(i);
    unsorted = false;
}

void CTrackLane::FitInserted(CGeneratorClip* clip) {
    // Every change of the lane leaves the clips in order and fitted, and the
    // new one comes in last: moving it to its place (after those at the same
    // position, as the stable sort puts it) and fitting it and the one before
    // it gives what sorting and fitting them all would. A pass over the whole
    // lane per clip made loading a song grow with the square of its clips.
    if (unsorted || children.empty() || children.back() != clip) {
        SortAndFit();
        return;
    }
    const auto last = children.end() - 1;
    const auto at = std::upper_bound(children.begin(), last, static_cast<CScreenObj*>(clip), ByLeftEdge);
    std::rotate(at, last, children.end());
    const size_t i = size_t(at - children.begin());
    if (i > 0) FitAt(i - 1);
    FitAt(i);
}

void CTrackLane::FitAt(size_t i) {
    auto* clip = CachedCast<CGeneratorClip>(children[i]);
    if (!clip) return;
    double limit = std::numeric_limits<double>::infinity();
    if (i + 1 < children.size())
        limit = children[i + 1]->rect.x0;
    else if (rect.x1 > clip->rect.x0)
        limit = rect.x1;
    clip->FitToLimit(limit);
}

}  // namespace kv::trackview
