#pragma once
// The skin's rotary knob: one phase of a vertical strip, chosen by the value.
// The user turns it by moving the pointer around its centre point while a
// button is held; the pointer's angle against a start angle and a range gives
// per mille of the knob's range, stored, shown and reported on every pass of
// the engine's main loop. The host reads and sets the value like a slider's.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/controls/ValueControl.h"
#include "skin/elements/ZkBitmap.h"

namespace kv::skin {

class ZkButton;

class ZkTurnButton : public ValueControl {
public:
    // The knob's specials.
    int32_t TurnCenterX = 0, TurnCenterY = 0, TurnSense = 0, TurnStartAngle = 0, TurnRange = 0;

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t&, int32_t&, bool = false) override { return false; }
    void PushMe(bool DoCalls = true) override;
    void DoScrollControl(int32_t mausx, int32_t mausy) override;
    void UnloadAll() override;

    // ---- the knob's own members
    // Per mille for a pointer at (x, y) in scene-window pixels.
    int32_t GetValueByPromille(int32_t x, int32_t y) const;
    // The pointer's angle around the centre in degrees, clockwise from straight
    // down; -1 on the centre itself.
    static double KnobAngle(int32_t dx, int32_t dy);
    ZkBitmap* PassiveBitmap() const { return passive_.get(); }

    // The turntable shares the knob's record, angle and value handling.
protected:
    void ApplyValue(double v, bool silent, bool force, bool paintHidden) override;

    std::unique_ptr<ZkBitmap> passive_;
};

}  // namespace kv::skin
