/*
 * Keeps the arranger's tracks as rows, one track height each, whose order in the child list is
 * their order on screen. The document inserts, moves and removes tracks through entries; each such
 * change lays the rows out again and then refits the stack and its scroll area. The play layer's
 * captions and the crosses grid's rows must follow the same changes, so they are updated along
 * with them. SetViewRect stores the view that the hit test and the fly-in use, and bounds the
 * camera by the scroll area.
 */
#include "modules/trackview/arrange/TrackStack.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/CrossesGrid.h"
#include "modules/trackview/arrange/Selection.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackDecor.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

// The arrangement's length in beats when the look gives none.
constexpr float kDefaultLengthBeats = 4000.0f;

}  // namespace

CTrackStack::CTrackStack(const CSkinSettings* settings) : settings_(settings) {
    MarkHeadsLook();
    const float length = Look().lengthTicks;
    width_ = length > 0 ? length : kDefaultLengthBeats;
    rect = {0, 0, width_, 0};
    // Gives the still empty stack a valid scroll area before the first track arrives.
    ChildrenChanged();
}

CTrackStack::~CTrackStack() {
    // The document owns the tracks and frees them itself.
    while (!children.empty()) {
        // The caption is a member of the track but a child of the play layer, so it has to leave
        // before the document can free the track.
        if (auto* track = dynamic_cast<CTrack*>(children.back())) track->Caption().Leave();
        Detach(children.back());
    }
}

IArrangeObj* CTrackStack::GetRootObj(int index) {
    CTrack* track = TrackAt(index);
    return track ? static_cast<IArrangeObj*>(track) : nullptr;
}

CTrack* CTrackStack::TrackAt(int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return dynamic_cast<CTrack*>(children[size_t(index)]);
}

int CTrackStack::GetRootPosition(void* entry) {
    CArrangeObj* track = ChildFromEntry(entry);
    return track ? IndexOfChild(track) : -1;
}

double CTrackStack::GetRootLength() {
    double length = 0.0;
    for (CScreenObj* c : children) {
        if (auto* track = dynamic_cast<CArrangeObj*>(c)) length = std::max(length, track->GetTotalLength());
    }
    return length;
}

void CTrackStack::EmptyAll() {
    NoteViewChange();
    while (!children.empty()) {
        if (auto* track = dynamic_cast<CTrack*>(children.back())) track->Caption().Leave();
        Detach(children.back());
    }
    ChildrenChanged();
    if (crosses_) crosses_->Rebuild();
    resetCamera_ = true;
}

void* CTrackStack::InsertTrack(IArrangeObj* part, int index) {
    NoteViewChange();
    auto* track = dynamic_cast<CTrack*>(FromPart(part));
    // A track that already has a parent is refused, or it would end up in two child lists.
    if (!track || track->parent) return nullptr;
    const int count = GetRootObjCnt();
    // An index out of range appends the track.
    if (index < 0 || index > count) index = count;
    const float h = Look().trackHeight;
    // Index 2 with a track height of 8 gives y from 16 to 24. The rows below still overlap it
    // until LayOutRows moves them down.
    track->Create(rect.x0, float(index) * h, rect.x0 + width_, float(index) * h + h, this, index, false);
    if (crosses_) crosses_->AddRow();
    PlaceCaption(track);
    if (archiveMode_) SyncGrips(track);
    LayOutRows();
    ChildrenChanged();
    return EntryOf(track);
}

int CTrackStack::MoveTrack(void* entry, int index) {
    NoteViewChange();
    CArrangeObj* track = ChildFromEntry(entry);
    if (!track) return 0;
    const int count = GetRootObjCnt();
    // The index is the place after the move, and the track is taken out before it is put back, so
    // count - 1 is the last valid one. Moving A to 2 in A B C leaves B C, then gives B C A.
    if (index < 0 || index >= count) index = count - 1;
    RemoveChild(track);
    children.insert(children.begin() + index, track);
    LayOutRows();
    ChildrenChanged();
    return 1;
}

void CTrackStack::RemoveTrack(void* entry) {
    NoteViewChange();
    CArrangeObj* track = ChildFromEntry(entry);
    if (!track) return;
    if (auto* t = dynamic_cast<CTrack*>(track)) t->Caption().Leave();
    Detach(track);
    LayOutRows();
    ChildrenChanged();
    // Matches the AddRow in InsertTrack, so that the grid keeps one row per track. MoveTrack
    // leaves the count alone and needs neither.
    if (crosses_) crosses_->RemoveRow();
}

void CTrackStack::LayOutRows() {
    // Row i from i track heights down; the numbers follow the rows, so a
    // track inserted or removed above renumbers the ones below it.
    const float h = Look().trackHeight;
    for (size_t i = 0; i < children.size(); ++i) {
        CScreenObj* c = children[i];
        const float y = float(i) * h;
        if (c->rect.y0 != y) c->MoveTo(c->rect.x0, y);
        if (auto* track = dynamic_cast<CTrack*>(c)) track->SetNumber(int(i));
    }
}

void CTrackStack::ChildrenChanged() {
    if (children.empty()) {
        // With no children to fit to, the stack keeps its width and gets zero height.
        rect = {rect.x0, 0, rect.x0 + width_, 0};
    } else {
        FitToChildren();
    }
    const CSkinSettings& look = Look();
    scrollArea_ = {rect.x0 - look.leftSpace, rect.y0 - look.topSpace, rect.x1 + look.leftSpace,
                   rect.y1 + look.topSpace};
}

void CTrackStack::StartFlyIn(const TransitionRecord& record) {
    flyIn_ = record;
    flyIn_.startTick = TickCount();
    const int count = GetRootObjCnt();
    for (int i = 0; i < count; ++i) {
        CTrack* track = TrackAt(i);
        if (!track) continue;
        // Tracks start one after another from record.first, with the delay capped at record.last
        // steps. With first 2, last 3 and stagger 0.1, tracks 0 to 2 wait nothing extra, track 4
        // waits 0.2 and tracks from 5 on wait 0.3. A negative last starts them all together, and
        // would not be a valid upper bound for the clamp.
        const int k = record.last < 0 ? 0 : std::clamp(i - record.first, 0, record.last);
        ObjectTransition t;
        t.duration = record.duration;
        t.transform = record.transform;
        t.amount = record.amount;
        t.delay = record.delay + record.stagger * float(k);
        t.startTick = flyIn_.startTick;
        t.index = std::max(i - record.first, 0);
        t.count = count;
        track->StartTransition(t);
    }
    int visible = 0;
    for (CScreenObj* c : visibleChildren) visible += dynamic_cast<CTrack*>(c) ? 1 : 0;
    // The stack's own transition is lengthened by one stagger step per visible track: five visible
    // tracks at 0.1 add 0.5.
    flyIn_.duration += record.stagger * float(visible);
    flyInRunning_ = true;
    if (settings_) settings_->transitionRunning = true;
}

// Called while drawing: turns the projection for the current progress and answers true while the
// fly-in runs. It leaves the modelview matrix selected. The first call at full progress clears the
// running flags and leaves the matrices alone.
bool CTrackStack::StepFlyIn() {
    if (!flyInRunning_) return false;
    const float x = CTransition::Progress(flyIn_);
    if (x < 1) {
        glMatrixMode(GL_PROJECTION);
        CTransition::RotateAxis(flyIn_.axis, flyIn_.amount, x, viewRect_);
        glMatrixMode(GL_MODELVIEW);
        return true;
    }
    flyInRunning_ = false;
    if (settings_) settings_->transitionRunning = false;
    return false;
}

// The flag stays set until StepFlyIn or Refresh clears it, so the progress is asked as well.
bool CTrackStack::FlyInInFlight() const { return flyInRunning_ && CTransition::Progress(flyIn_) < 1; }

void CTrackStack::Refresh(int32_t flags) {
    // Flag 2 only stops the stack's fly-in; the base refresh is not run for it.
    if (flags & 2) {
        flyInRunning_ = false;
        if (settings_) settings_->transitionRunning = false;
        return;
    }
    CArrangeObj::Refresh(flags);
}

void CTrackStack::SetViewRect(const CRectF& view) {
    viewRect_ = view;
    UpdateVisible(view);
    if (!camera_) return;
    // The camera looks at the centre of the view: it may go as far as keeps
    // the view inside the scroll area. An area smaller than the view leaves
    // that axis as it was.
    const float halfW = (view.x1 - view.x0) / 2, halfH = (view.y1 - view.y0) / 2;
    // With a scroll area from -10 to 410 and a view 100 wide, the camera's centre may go from 40
    // to 360.
    const float lowX = scrollArea_.x0 + halfW, highX = scrollArea_.x1 - halfW;
    const float lowY = scrollArea_.y0 + halfH, highY = scrollArea_.y1 - halfH;
    if (highX >= lowX) camera_->SetAxisBounds(0, lowX, highX);
    if (highY >= lowY) camera_->SetAxisBounds(1, lowY, highY);
    if (!children.empty()) {
        camera_->SetGridStep(Look().beatsPerBar, Look().trackHeight, -1.0f);
        camera_->SetGridOrigin(lowX, lowY, 0);
    }
    // The reset EmptyAll asks for waits until here, so that the scroll fractions are set after the
    // new bounds.
    if (resetCamera_) {
        camera_->SetScrollFraction(0, 0);
        camera_->SetScrollFraction(1, 0);
        camera_->FillRecentPositions();
        resetCamera_ = false;
    }
}

void CTrackStack::SetCrossesGrid(CCrossesGrid* grid) {
    crosses_ = grid;
    if (!grid) return;
    // The grid starts over and gets a row for each track already present; later inserts and
    // removals keep it in step.
    grid->Rebuild();
    for (int i = 0; i < GetRootObjCnt(); ++i) grid->AddRow();
}

void CTrackStack::SetPlayLayer(CPlayLayer* layer) {
    // The captions leave the old layer before the pointer changes. With a null layer PlaceCaption
    // does nothing, so they simply stay out.
    for (int i = 0; i < GetRootObjCnt(); ++i) {
        if (CTrack* track = TrackAt(i)) track->Caption().Leave();
    }
    playLayer_ = layer;
    for (int i = 0; i < GetRootObjCnt(); ++i) PlaceCaption(TrackAt(i));
}

void CTrackStack::SetArchiveMode(bool on) {
    if (on == archiveMode_) return;
    // Set before the captions are placed again, because PlaceCaption reads it to decide whether
    // they come back.
    archiveMode_ = on;
    // Captions leave or come back; clips drop or grow their grips.
    SetPlayLayer(playLayer_);
    for (int i = 0; i < GetRootObjCnt(); ++i) SyncGrips(TrackAt(i));
}

void CTrackStack::SyncGrips(CTrack* track) {
    if (!track) return;
    for (CScreenObj* c : track->Lane()->children) {
        if (auto* clip = dynamic_cast<CAnimationClip*>(c)) clip->SyncGrips();
    }
}

void CTrackStack::PlaceCaption(CTrack* track) {
    if (!track || !playLayer_ || archiveMode_) return;
    track->Caption().Enter(*track, *playLayer_);
}

bool CTrackStack::HitTestPoint(float x, float y, void*& track, double& time, std::vector<HandlePair>& near) {
    near.clear();
    const float h = Look().trackHeight;
    x = std::clamp(x, rect.x0, std::max(rect.x0, rect.x1));
    // Points near the view's edges are pulled half a track into it: a row
    // cut by the edge counts only while its larger part shows, and the first
    // row is the first track when the view starts at the stack's top.
    const float lo = viewRect_.y0 + h / 2, hi = viewRect_.y1 - h / 2;
    // With a view from 0 to 100 and a track height of 20, y = 3 becomes 10. In a view lower than
    // one track lo exceeds hi, which std::clamp does not allow; this form then gives lo.
    y = std::max(lo, std::min(hi, y));
    CScreenObj* lane = nullptr;
    if (!FindAcceptingAncestor(kAnyLane, FindDeepestAt(x, y), lane)) return false;
    // The time on the drag grid of the root, when it has one.
    float t = x;
    if (auto* root = dynamic_cast<CSelectionRoot*>(GetRoot()); root && root->group) {
        // A temporary group does the snapping, so the root's own group and its grid are left
        // untouched.
        CSelectionGroup probe;
        probe.SetGrid(root->gridX, root->gridY);
        t = probe.Snap({x, y}).x;
    }
    // The last eighth of a beat is refused: with a right edge at 4000, a time of 3999.875 already
    // fails. On every false answer track and time are unwritten and near is empty.
    if (!(t < rect.x1 - 0.125f)) return false;
    auto* laneObj = dynamic_cast<CArrangeObj*>(lane);
    track = laneObj ? laneObj->GetParentDocHandle() : nullptr;
    time = t;
    // A little less than the minimum distance, so a clip exactly that far away is not near. With a
    // distance of 1 and t = 8, left edges from 7.05 to 8.95 count; a long clip that covers t but
    // starts earlier does not.
    const float reach = 0.95f * Look().clipMinDistance;
    for (CScreenObj* c : lane->children) {
        if (c->rect.x0 < t - reach || c->rect.x0 > t + reach) continue;
        auto* clip = dynamic_cast<CArrangeObj*>(c);
        if (clip) near.push_back({clip->GetDocHandle(), track});
    }
    return true;
}

float CTrackStack::GetFirst3DTrackTop() {
    for (CScreenObj* c : children) {
        auto* track = dynamic_cast<CTrack*>(c);
        if (track && !track->HasLevel()) return track->rect.y0;
    }
    // Larger than any real row position, so a caller comparing heights finds every row above it.
    return FLT_MAX;
}

void CTrackStack::ReportClipChange(CArrangeObj& clip) {
    if (!reportChange_) return;
    auto* c = dynamic_cast<CGeneratorClip*>(&clip);
    // A generator clip reports its visible length, any other object its total length.
    reportChange_(clip, clip.rect.x0, c ? c->GetVisibleLength() : clip.GetTotalLength(), clip.GetStartOffset());
}

void CTrackStack::NoteTouched(CArrangeObj* object) {
    if (!touched_ || !object) return;
    // A clip moved several times is noted once, at its first change, so it joins the selection
    // only once.
    if (std::find(touched_->begin(), touched_->end(), object) == touched_->end()) touched_->push_back(object);
}

}  // namespace kv::trackview
