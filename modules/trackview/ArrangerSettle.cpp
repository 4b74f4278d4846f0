// Where the arranger's view comes to rest: after the pointer lets go and
// when the song stops, on the bar and track grid, so that bars and tracks
// start at the view's edges again however far a drag or the play line
// scrolled it; after a change of the window's height, where it was the last
// time the window had that height.
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ArrangerWindow.h"

namespace kv::trackview {
namespace {

int Sign(float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; }

}  // namespace

void CArrangerWindow::PressStarted() {
    pressed_ = true;
    lastPushX_ = 0;
    lastPushY_ = 0;
}

void CArrangerWindow::NoteEdgePush(float dx, float dy) {
    lastPushX_ = Sign(dx);
    lastPushY_ = Sign(dy);
}

void CArrangerWindow::PressEnded() {
    if (!pressed_) return;
    pressed_ = false;
    // The archive view lies where the host's scroll bar puts it.
    if (module_.Settings().archive) return;
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    camera_.SnapAxis(0, lastPushX_);
    camera_.SnapAxis(1, lastPushY_);
    lastPushX_ = 0;
    lastPushY_ = 0;
}

void CArrangerWindow::PlayChanged(bool playing) {
    // Playing, the view runs with the play line; the archive view's player
    // never tells.
    if (playing || module_.Settings().archive) return;
    camera_.SetTrackCount(module_.Stack().GetRootObjCnt());
    camera_.SnapAxis(0, lastPushX_);
    camera_.SnapAxis(1, lastPushY_);
}

void CArrangerWindow::RememberScroll() {
    // Nothing is shown before the first size.
    heightBefore_ = camera_.Height();
    if (camera_.Width() <= 0 || camera_.Height() <= 0) return;
    scrollMemory_[camera_.Height()] = {camera_.ScrollFraction(0), camera_.ScrollFraction(1)};
}

void CArrangerWindow::RestoreScroll() {
    // The same height (a move, a new width) keeps the view where it is.
    if (height_ == heightBefore_) return;
    const auto found = scrollMemory_.find(height_);
    if (found == scrollMemory_.end()) return;
    camera_.SetScrollFraction(0, found->second.first);
    camera_.SetScrollFraction(1, found->second.second);
}

}  // namespace kv::trackview
