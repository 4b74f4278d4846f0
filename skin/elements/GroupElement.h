#pragma once
// What the radio group and the player control share: they bind buttons
// named in their record's specials, draw nothing, answer every mouse check
// with false and send no command of their own. Their own element state only
// moves through the protocol's state members; their time-driven step
// sequence stays inert while no step length is set.
#include <cstdint>
#include <string>

#include "skin/elements/ElementPairs.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkGroupElement : public ZkElement {
public:
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    std::string GetSpecialValue(const std::string& key) override { return specials_.ValueOf(key); }
    void AddSpecial(std::string name, std::string value) { specials_.Add(std::move(name), std::move(value)); }
    void AddShortCut(std::string name, std::string value) { shortcuts_.Add(std::move(name), std::move(value)); }

    // The group's own state: Active <-> Passive, Invisible stays; no command.
    void PushMe(bool DoCalls = true) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void ResetElement() override;
    void ResetRadioGroup(const std::string& RadioGroupName) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    int32_t StartMe(int32_t time) override;
    void StopMe() override;
    void UnloadAll() override;

    // Milliseconds per step of the step sequence; 0 keeps it inert.
    int32_t StepLength = 0;
    int32_t StartTime() const { return startTime_; }
    ZkSceneWindow* Canvas() const { return canvas_; }

protected:
    // Record fields, shortcuts and specials, and the engine for lookups and time.
    void TakeRecord(ZkElementContext& context);
    // The element of that name when the factory made it as a button; null otherwise.
    ZkElement* FindButton(const std::string& name) const;
    uint32_t Now() const;
    // The step the sequence stands on now (1..count), or 0 while it is inert.
    int32_t CurrentStep(int32_t count) const;

    ZkAppMaster2* engine_ = nullptr;
    ElementPairs specials_, shortcuts_;
    int32_t specialCount_ = 0;

private:
    ZkSceneWindow* canvas_ = nullptr;
    int32_t startTime_ = 0;
};

}  // namespace kv::skin
