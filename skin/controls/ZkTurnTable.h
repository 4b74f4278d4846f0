#pragma once
// The turntable: a platter drawn from a vertical strip of phases. It turns on
// its own while the host lets it play (the engine's main loop asks it once a
// pass and it redraws on every whole degree), and the user scratches it: from
// the grab on the platter follows the pointer's angle around its centre, each
// drag step reporting the angle as per mille of the angle range; the release
// puts it back to rest. A grab can switch a master button on.
#include <cstdint>

#include "skin/controls/ZkTurnButton.h"

namespace kv::skin {

class ZkTurnTable : public ZkTurnButton {
public:
    static constexpr double kDefaultRpm = 33.0;

    bool Playing = false;
    bool NoTouch = false;

    void CreateElement(ZkElementContext& context) override;
    void Paint() override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void DoScrollControl(int32_t mausx, int32_t mausy) override;
    double phasenOffset() const override { return phaseOffset_; }

    // Speeds are thousandths of a revolution per minute (0 starts at 33).
    void StartPlaying(int32_t speed) override;
    void SetSpeed(int32_t speed) override;
    void StopPlaying() override;
    bool DoPlayControl() override;

    double SpeedRpm() const { return speedRpm_; }
    int32_t LastAngle() const { return lastAngle_; }

private:
    // The platter's angle now (degrees, 0..359) by the time played.
    int32_t PlayAngle(uint32_t now) const;
    uint32_t Now() const;

    int32_t phaseOffset_ = 0;
    double speedRpm_ = 0;
    uint32_t playStart_ = 0;
    int32_t lastAngle_ = 0;
};

}  // namespace kv::skin
