/*
 * Keeps the track stack as an unowned child of the selection root and turns a run of clip edits
 * into a selection. While follow marking is on, the stack notes clips in touched_ through a
 * borrowed pointer. Switching it off takes the pointer back first, then makes the noted clips the
 * group's members.
 */
#include "modules/trackview/arrange/TrackArea.h"

#include <algorithm>

namespace kv::trackview {

CTrackArea::CTrackArea(const CSkinSettings* settings) : settings_(settings) { EnsureParts(); }

CTrackArea::~CTrackArea() {
    if (stack_) {
        // The stack can outlive this root, so its pointer to touched_ must go before that vector
        // does.
        stack_->SetTouchedList(nullptr);
        RemoveChild(stack_);
        stack_->parent = nullptr;
    }
}

void CTrackArea::ObjectDestroyed(CScreenObj* object) {
    CSelectionRoot::ObjectDestroyed(object);
    // A clip freed while noted would otherwise be selected through a dangling pointer when marking
    // ends.
    touched_.erase(std::remove(touched_.begin(), touched_.end(), object), touched_.end());
}

void CTrackArea::SetStack(CTrackStack* stack) {
    if (stack_) {
        RemoveChild(stack_);
        stack_->parent = nullptr;
    }
    stack_ = stack;
    if (!stack) return;
    // Below the group and the rubber band in the list, so that they are
    // found last and drawn over the tracks.
    children.insert(children.begin(), stack);
    stack->parent = this;
    stack->owned = false;
}

void CTrackArea::SetFollowMarking(bool on) {
    if (!stack_ || on == following_) return;
    following_ = on;
    if (on) {
        touched_.clear();
        stack_->SetTouchedList(&touched_);
        return;
    }
    stack_->SetTouchedList(nullptr);
    group->DeselectMembers();
    group->ClearMembers();
    for (CArrangeObj* o : touched_) {
        o->Select();
        group->AddMember(o);
    }
    touched_.clear();
    OnSelectionChange();
}

}  // namespace kv::trackview
