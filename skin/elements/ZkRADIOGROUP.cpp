/*
 * Keeps one button of a group current. CreateElement collects the members and settles which one is
 * current; later reports through Memberpushed move that mark, silencing the old member so that its
 * change sets off no further reports. PlayMe moves the same mark step by step, painting both
 * buttons silently.
 */
#include "skin/elements/ZkRADIOGROUP.h"

#include <cstdio>

namespace kv::skin {

void ZkRADIOGROUP::CreateElement(ZkElementContext& c) {
    TakeRecord(c);
    memberCount_ = specialCount_;
    const std::string masterName = GetSpecialValue("MASTER");
    if (!masterName.empty()) {
        master_ = FindButton(masterName);
        hasMaster_ = true;
        // MASTER is itself one of the counted specials: four specials with a master among them
        // leave member01 to member03.
        memberCount_ -= 1;
    }
    members_.assign(size_t(std::max(memberCount_, 0)) + 1, nullptr);
    for (int32_t i = 1; i <= memberCount_; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "member%02d", i);
        ZkElement* m = FindButton(GetSpecialValue(key));
        members_[size_t(i)] = m;
        if (m == nullptr) continue;
        // If several members start out active, the last one becomes current.
        if (m->BStatus == kActive || m->BStatus == kActiveRollover) currentMember_ = i;
        int32_t slot = i;
        m->SetRadioGroup(this, slot);
    }
    if (currentMember_ == 0) {
        // Set before the first member is activated, so a report from that call finds it already
        // current and changes nothing.
        currentMember_ = 1;
        if (ZkElement* first = Member(1)) {
            int32_t active = kActive;
            first->SetElementState(active, true, false);
        }
    }
}

ZkElement* ZkRADIOGROUP::Member(int32_t i) const {
    return i >= 1 && size_t(i) < members_.size() ? members_[size_t(i)] : nullptr;
}

void ZkRADIOGROUP::Memberpushed(int32_t memberindex, bool loud) {
    if (memberindex < 1 || memberindex > memberCount_) return;
    // The master is handled before the check for an unchanged member, so a loud report from the
    // current member can still switch it on.
    if (hasMaster_ && loud && master_ && (master_->BStatus == kPassive || master_->BStatus == kPassiveRollover)) {
        int32_t active = kActive;
        master_->SetElementStateLoud(active, true);
    }
    if (currentMember_ == memberindex || currentMember_ == 0) return;
    if (ZkElement* old = Member(currentMember_)) {
        int32_t passive = kPassive;
        old->PaintSilent(passive);
    }
    currentMember_ = memberindex;
    // The reporting member already carries its new state and just needs painting.
    if (ZkElement* now = Member(memberindex)) now->Paint();
}

void ZkRADIOGROUP::ResetMe() {
    if (ZkElement* m = Member(currentMember_)) {
        int32_t passive = kPassive;
        m->PaintSilent(passive);
    }
}

void ZkRADIOGROUP::PlayMe() {
    const int32_t step = CurrentStep(memberCount_);
    if (step == 0 || step == currentMember_) return;
    int32_t passive = kPassive, active = kActive;
    if (ZkElement* old = Member(currentMember_)) old->PaintSilent(passive);
    currentMember_ = step;
    if (ZkElement* now = Member(step)) now->PaintSilent(active);
}

void ZkRADIOGROUP::UnloadAll() {
    // Keeps the slot count, so Member still answers null for old indices.
    members_.assign(members_.size(), nullptr);
    master_ = nullptr;
    ZkGroupElement::UnloadAll();
}

}  // namespace kv::skin
