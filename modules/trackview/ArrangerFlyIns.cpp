// The tracks flying into place when a song appears: which transition the
// view picks, and ending one early.
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/arrange/Transitions.h"
#include "modules/trackview/framework/Services.h"
#include "platform/window/WindowLayer.h"

namespace kv::trackview {
namespace {

// Row 0 is the arranger's, row 1 the archive view's; entries are (kind,
// axis).
const CTransitionTable& FlyInTable() {
    static const CTransitionTable table = [] {
        CTransitionTable t;
        t.rows = {
            {{17, 0}, {17, 1}, {17, 2}, {17, 3}, {16, 1}, {16, 2}, {14, 0}, {14, 2}, {14, 3}, {5, 1},
             {7, 1},  {8, 1},  {9, 1},  {9, 2},  {10, 1}, {10, 2}, {10, 3}, {11, 1}, {11, 2}, {12, 1},
             {12, 2}, {12, 3}, {13, 1}, {13, 2}, {13, 3}, {3, 0},  {3, 1},  {3, 2},  {0, 0},  {0, 1}},
            {{16, 0}, {16, 1}, {0, 0}, {0, 1},  {0, 2},  {3, 0},  {3, 1},  {3, 3},  {5, 0},  {5, 1},  {8, 0},
             {8, 1},  {9, 0},  {9, 1}, {10, 0}, {10, 1}, {10, 2}, {10, 3}, {11, 0}, {11, 1}, {12, 0}, {13, 0}},
        };
        return t;
    }();
    return table;
}

}  // namespace

void CArrangerWindow::StartFlyIn(int index) {
    NoteViewChange();
    const bool archive = module_.Settings().archive;
    const int row = archive ? 1 : 0;
    const int size = FlyInTable().RowSize(row);
    if (!module_.Settings().animate || size == 0) return;
    // The arranger's first song appears at once (the program's start).
    if (++flyInCalls_ == 1 && !archive) return;
    if (index < 0) {
        index = nextFlyIn_;
        nextFlyIn_ = (nextFlyIn_ + 1) % size;
    }
    TransitionRecord record = FlyInTable().Pick(row, index % size);
    // Staggered from the first shown track over the shown rows.
    const float trackHeight = module_.Look().trackHeight;
    record.first = camera_.Width() > 0 ? camera_.FirstTrack() : 0;
    record.last = 0;
    if (trackHeight > 0) record.last = int((camera_.Visible().y1 - camera_.Visible().y0) / trackHeight + 0.5f);
    module_.Stack().StartFlyIn(record);
}

void CArrangerWindow::LayoutChanged() {
    layoutDirty_ = true;
    // The view moves by itself from now on, not only once its next frame has
    // started the fly-in: a frame another window presents meanwhile would
    // tell a look at the screen that the old tracks are at rest.
    if (module_.Settings().animate && !module_.Settings().noAnimationAfterEmpty && window_ != nullptr &&
        window_->Valid())
        window_->layer->SetAnimating(window_->id, true);
}

void CArrangerWindow::EndFlyIn() {
    NoteViewChange();
    CTrackStack& stack = module_.Stack();
    stack.Refresh(2);
    for (int i = 0; i < stack.GetRootObjCnt(); ++i)
        if (CTrack* track = stack.TrackAt(i)) track->Refresh(2);
    module_.Look().transitionRunning = false;
}

// A fly-in whose time is up is over, drawn to its end or not: a press then
// is the user's, not the end of the fly-in.
bool CArrangerWindow::FlyInRunning() const {
    return module_.Look().transitionRunning && module_.Stack().FlyInInFlight();
}

bool CArrangerWindow::FlyInUndrawn() const {
    return module_.Look().transitionRunning && module_.Stack().FlyInRunning();
}

}  // namespace kv::trackview
