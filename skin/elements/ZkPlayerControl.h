#pragma once
// A transport panel of up to nine buttons, one per role (RECORD,
// FIRSTPOSITION, REWIND, PLAY, STOP, FORWARD, LASTPOSITION, LOOP, PAUSE). A
// click on a bound button reports here before the button sends its command;
// the rules then click other buttons of the panel (stopping RECORD clicks
// STOP, STOP switches PLAY, LOOP and RECORD off, ...), each a full click that
// reports in turn, so the host learns of every change through the buttons'
// own commands.
#include <array>
#include <vector>

#include "skin/elements/GroupElement.h"

namespace kv::skin {

class ZkPlayerControl : public ZkGroupElement {
public:
    enum Role : int32_t {
        kRecord = 1,
        kFirstPosition,
        kRewind,
        kPlay,
        kStop,
        kForward,
        kLastPosition,
        kLoop,
        kPause,
    };
    static constexpr int32_t kRoleCount = 9;
    // Nested rule runs beyond this depth are cut: buttons that do not change
    // state on a click could otherwise click each other for ever.
    static constexpr int32_t kMaxRuleDepth = 16;

    void CreateElement(ZkElementContext& context) override;
    void Memberpushed(int32_t memberindex, bool loud = false) override;
    void ResetMe() override;
    void PlayMe() override;
    void UnloadAll() override;

    // The button of a role (1..9), or null.
    ZkElement* RoleButton(int32_t role) const;
    int32_t StepMember() const { return stepMember_; }

private:
    using States = std::array<int32_t, kRoleCount + 1>;
    struct RuleRun {
        int32_t role;
        States states;
    };
    States Snapshot() const;
    bool IsActive(int32_t role) const;
    bool IsPassive(int32_t role) const;
    void Click(int32_t role);
    void ApplyRules(int32_t role);

    std::array<ZkElement*, kRoleCount + 1> roles_{};  // slot 0 stays empty
    int32_t stepMember_ = 0;
    // The rule runs under way, outermost first.
    std::vector<RuleRun> running_;
};

}  // namespace kv::skin
