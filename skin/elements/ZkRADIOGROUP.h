#pragma once
// A radio group of buttons: the members named by the specials "member01",
// "member02", ... and an optional "MASTER" button. One member is current;
// when another reports that it became Active (or that its state was set), the
// current one turns Passive without a command and the reporting one becomes
// current. A loud report first switches a Passive master Active, with the
// master's own command.
#include <vector>

#include "skin/elements/GroupElement.h"

namespace kv::skin {

class ZkRADIOGROUP : public ZkGroupElement {
public:
    void CreateElement(ZkElementContext& context) override;
    void Memberpushed(int32_t memberindex, bool loud = false) override;
    void ResetMe() override;
    void PlayMe() override;
    void UnloadAll() override;

    int32_t MemberCount() const { return memberCount_; }
    int32_t CurrentMember() const { return currentMember_; }
    // The member in slot i (1..MemberCount), or null for an empty slot.
    ZkElement* Member(int32_t i) const;
    ZkElement* Master() const { return master_; }
    bool HasMaster() const { return hasMaster_; }

private:
    std::vector<ZkElement*> members_;  // slot 0 stays empty
    int32_t memberCount_ = 0;
    int32_t currentMember_ = 0;
    ZkElement* master_ = nullptr;
    bool hasMaster_ = false;
};

}  // namespace kv::skin
