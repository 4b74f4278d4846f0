#pragma once
// The strip: one frame of a picture of `Phases` frames stacked top to bottom,
// behaving like a two-state button whose change of state plays the frames
// (forward to Active, backward to Passive) at FramesPerSecond. It has no timer:
// the main loop polls DoAnimationOnControl / DoAnimationOffControl while the
// strip is filed in the engine's switch-on or switch-off collection, and every
// frame is derived from the elapsed milliseconds of the services' clock.
//
// Unsound settings never leave a strip running forever: a rate that is not a
// positive finite number keeps the rate before it, and a strip of fewer than
// one frame ends its animation at once in the state it heads for.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/RecordElement.h"

namespace kv::skin {

class ZkPersistanceMaster2;

class ZkAnimation : public RecordElement {
public:
    static constexpr double kDefaultFramesPerSecond = 24.0;

    ZkAnimation() = default;
    ~ZkAnimation() override;

    // ---- public fields a host may read
    int32_t ActivePhase = 0, PassivePhase = 0, InvisiblePhase = 0;
    bool Remoted = false, NoTouch = false, OneWay = false;
    int32_t animationOnStartTime = 0, animationOffStartTime = 0;
    int32_t AnimationActiveFlag = 0;  // -1 once the hover animation passed its rest
    bool DragDropEnabled = false;

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetAnimationColls(NameIndex<int32_t>* onColl, NameIndex<int32_t>* offColl) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void OrganiseAnimation() override;
    void PushMe(bool DoCalls = true) override;
    void ActivateDragDrop(bool dragdrop) override { DragDropEnabled = dragdrop; }
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    void StartFade() override { StartAnim(); }
    void StartAnim() override;
    bool DoAnimControl(int32_t mausx, int32_t mausy) override;
    bool DoAnimationOnControl() override;
    bool DoAnimationOffControl() override;
    void ResetElement() override;
    void ResetRadioGroup(const std::string& RadioGroupName) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    // ---- the strip's own members
    // The state setter: sets the state's frame and, when persisted, stores
    // its word. Draws nothing.
    void SetStatus(int32_t state);
    // Draws frame `phase` without changing the state or sending anything.
    void SetPhase(int32_t phase) override;
    int32_t GetPhases() const override { return Phases; }
    // A running animation goes on at the new rate; a rate that is not a
    // positive finite number is ignored.
    void SetFramesPerSecond(double frames) override;
    double FramesPerSecond() const { return framesPerSecond_; }
    // Stops any animation and sets the named state, silently or with the command.
    void ResetAnimation(const std::string& State) override;
    void ResetAnimationLoud(const std::string& State) override;
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }
    const std::vector<std::pair<std::string, std::string>>& Specials() const { return specials_; }
    ZkBitmap* StripSurface() const { return strip_.get(); }
    // Milliseconds one animation lasts.
    double Duration() const { return Phases * 1000.0 / framesPerSecond_; }

private:
    bool CheckStripHit(int32_t x, int32_t y) const;
    void SendCommand();
    void StopAnimations();
    uint32_t Now();

    NameIndex<int32_t>* onColl_ = nullptr;
    NameIndex<int32_t>* offColl_ = nullptr;
    int32_t persistenceSet_ = 0;
    double framesPerSecond_ = kDefaultFramesPerSecond;

    std::unique_ptr<ZkBitmap> strip_;
    std::vector<std::unique_ptr<ZkBitmap>> patterns_;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
};

}  // namespace kv::skin
