/*
 * Binds buttons to numbered transport roles and keeps their states consistent. CreateElement finds
 * the buttons by name; from then on each report enters Memberpushed, which runs ApplyRules, whose
 * clicks may report back in and nest further runs. running_ holds the runs still open, so a cycle
 * can be recognised and stopped. PlayMe works apart from the rules: it moves a highlight from role
 * to role with silent paints.
 */
#include "skin/elements/ZkPlayerControl.h"

#include <algorithm>

namespace kv::skin {

namespace {
constexpr const char* kRoleSpecials[ZkPlayerControl::kRoleCount + 1] = {
    "", "RECORD", "FIRSTPOSITION", "REWIND", "PLAY", "STOP", "FORWARD", "LASTPOSITION", "LOOP", "PAUSE"};
constexpr int32_t kNoButton = -1;
}  // namespace

void ZkPlayerControl::CreateElement(ZkElementContext& c) {
    TakeRecord(c);
    for (int32_t k = 1; k <= kRoleCount; ++k) {
        const std::string name = GetSpecialValue(kRoleSpecials[k]);
        if (name.empty()) continue;
        ZkElement* button = FindButton(name);
        // A name that matches no button leaves the role null, and the rules then treat it as
        // neither active nor passive.
        roles_[size_t(k)] = button;
        int32_t role = k;
        if (button) button->SetPlayerGroup(this, role);
    }
}

ZkElement* ZkPlayerControl::RoleButton(int32_t role) const {
    return role >= 1 && role <= kRoleCount ? roles_[size_t(role)] : nullptr;
}

ZkPlayerControl::States ZkPlayerControl::Snapshot() const {
    States s{};
    // An unbound role is recorded as -1, so that two snapshots can be compared slot by slot.
    for (int32_t k = 0; k <= kRoleCount; ++k) s[size_t(k)] = roles_[size_t(k)] ? roles_[size_t(k)]->BStatus : kNoButton;
    return s;
}

bool ZkPlayerControl::IsActive(int32_t role) const {
    const ZkElement* b = RoleButton(role);
    return b && (b->BStatus == kActive || b->BStatus == kActiveRollover);
}

bool ZkPlayerControl::IsPassive(int32_t role) const {
    const ZkElement* b = RoleButton(role);
    return b && (b->BStatus == kPassive || b->BStatus == kPassiveRollover);
}

void ZkPlayerControl::Click(int32_t role) {
    if (ZkElement* b = RoleButton(role)) b->PushMe(true);
}

void ZkPlayerControl::Memberpushed(int32_t memberindex, bool) {
    // A report that finds the panel exactly as an outer run of the same role
    // found it would only repeat that run: the buttons went round a cycle
    // without changing. Such a report, and any beyond the depth limit, ends here.
    if (int32_t(running_.size()) >= kMaxRuleDepth) return;
    RuleRun run{memberindex, Snapshot()};
    if (std::ranges::any_of(running_, [&](const RuleRun& r) { return r.role == run.role && r.states == run.states; }))
        return;
    // Pushed before the rules run, because the nested reports compare themselves with this entry.
    running_.push_back(run);
    ApplyRules(memberindex);
    running_.pop_back();
}

void ZkPlayerControl::ApplyRules(int32_t role) {
    switch (role) {
        case kRecord:
            if (IsActive(kRecord)) {
                // A PLAY that is already active is left alone; clicking it could switch it off.
                if (IsPassive(kPlay)) Click(kPlay);
            } else {
                Click(kStop);
            }
            break;
        case kPlay:
            if (IsPassive(kPlay)) Click(kStop);
            break;
        case kStop:
            if (!IsActive(kStop)) break;
            // Each state is read just before its click, since the nested runs of an earlier click
            // may already have changed the later buttons.
            if (IsActive(kPlay)) Click(kPlay);
            if (IsActive(kLoop)) Click(kLoop);
            if (IsActive(kRecord)) Click(kRecord);
            break;
        case kLoop:
            if (IsPassive(kPlay)) Click(kPlay);
            break;
        default:
            break;
    }
}

void ZkPlayerControl::ResetMe() {
    if (ZkElement* b = RoleButton(stepMember_)) {
        int32_t passive = kPassive;
        b->PaintSilent(passive);
    }
}

void ZkPlayerControl::PlayMe() {
    const int32_t step = CurrentStep(kRoleCount);
    // Step 0 leaves the highlight where it is, and an unchanged step needs no repaint.
    if (step == 0 || step == stepMember_) return;
    int32_t passive = kPassive, active = kActive;
    if (ZkElement* old = RoleButton(stepMember_)) old->PaintSilent(passive);
    stepMember_ = step;
    if (ZkElement* now = RoleButton(step)) now->PaintSilent(active);
}

void ZkPlayerControl::UnloadAll() {
    // The buttons are borrowed, not owned, so the pointers are cleared and nothing is deleted.
    roles_.fill(nullptr);
    ZkGroupElement::UnloadAll();
}

}  // namespace kv::skin
