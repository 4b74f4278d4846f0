/*
 * Runs a platter that turns by the clock or follows the pointer. While Playing is set,
 * DoPlayControl derives the angle from the time since playStart_ and repaints when the whole
 * degree changes; SetSpeed shifts playStart_ or keeps lastAngle_ so that the platter does not
 * jump. A grab sets a phase offset, drag steps store per mille values, and the release clears
 * both.
 */
#include "skin/controls/ZkTurnTable.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

void ZkTurnTable::CreateElement(ZkElementContext& c) {
    ZkTurnButton::CreateElement(c);
    // The base call comes first because it stores the specials that this lookup reads.
    NoTouch = cp1252::EqualNoCase(GetSpecialValue("notouch"), "TRUE");
}

uint32_t ZkTurnTable::Now() const { return canvas_ ? canvas_->Layer().NowMs() : 0; }

void ZkTurnTable::Paint() {
    if (!passive_) return;
    const Canvas canvas = Canvas::Of(canvas_);
    if (canvas) passive_->Paint(canvas, *this, 0, 0, true);
}

// ---------------------------------------------------------------- scratching

bool ZkTurnTable::MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool) {
    if (NoTouch || !MausMoveCheck(x, y)) return false;
    const double angle = KnobAngle(int32_t(std::clamp<int64_t>(int64_t(x) - BLeft - TurnCenterX, INT32_MIN, INT32_MAX)),
                                   int32_t(std::clamp<int64_t>(int64_t(y) - BTop - TurnCenterY, INT32_MIN, INT32_MAX)));
    const int32_t grab = -RoundHalfEven(angle);
    // The grab's phase: the platter starts from its resting row and turns
    // with the pointer. An empty range skips the step (the offset stays).
    if (TurnRange != 0 && Range() != 0) {
        // With a start angle of 0, a range of -360, values from 0 over a range of 1000 and 37
        // phases, a grab at 90 degrees gives 250 per mille and an offset of 250 * 36 / 1000 = 9.
        const double promille = (double(grab) - TurnStartAngle) / TurnRange * 1000;
        const int64_t p = RoundHalfEven(std::clamp((promille - ScrollerMin) / Range() * 1000, -1e6, 1e6));
        phaseOffset_ = int32_t(p * (mbmPhases_ - 1) / 1000);
    }
    PushMe();
    PushMaster();
    return true;
}

bool ZkTurnTable::MausUpCheck(int32_t&, int32_t&, bool) {
    // Cleared before the paint, so that the platter is drawn at rest. The host gets no report of
    // it.
    phaseOffset_ = 0;
    SetStartWert(0);
    Paint();
    return false;
}

void ZkTurnTable::PushMe(bool) { ReportValue(); }

void ZkTurnTable::DoScrollControl(int32_t mausx, int32_t mausy) {
    // The per mille is the value itself here, not mapped onto the record's range as the knob does.
    SetStartWert(GetValueByPromille(mausx, mausy));
    Paint();
    PushMe();
}

// ---------------------------------------------------------------- turning on its own

int32_t ZkTurnTable::PlayAngle(uint32_t now) const {
    if (speedRpm_ <= 0) return lastAngle_;  // a speed of 0 holds the platter where it is
    // The unsigned difference stays right when the clock wraps. At 33 rpm a turn takes 1.818 s, so
    // 1000 ms make 0.55 turns or 198 degrees.
    const double turns = double(uint32_t(now - playStart_)) / 1000.0 / (60.0 / speedRpm_);
    // Rounding can reach 360, which the outer fmod turns into 0.
    return int32_t(std::fmod(std::nearbyint(std::fmod(turns, 1e6) * 360.0), 360.0));
}

void ZkTurnTable::StartPlaying(int32_t speed) {
    speedRpm_ = speed == 0 ? kDefaultRpm : speed / 1000.0;
    Playing = true;
    lastAngle_ = 0;
    playStart_ = Now();
}

void ZkTurnTable::SetSpeed(int32_t speed) {
    // Here 0 means standing still, not the default speed that StartPlaying makes of it.
    const double rpm = speed / 1000.0;
    if (rpm == speedRpm_) return;
    if (Playing) {
        const uint32_t now = Now();
        if (speedRpm_ > 0 && rpm > 0) {
            // The start moves so that the angle goes on from where it is.
            const double r = speedRpm_ / rpm;
            // From 33 to 66 rpm r is 0.5: 1000 ms played become 500 ms, and both make 198 degrees.
            const double elapsed = double(uint32_t(now - playStart_));
            playStart_ = now - uint32_t(std::llround(std::fmod(elapsed * r, 4294967296.0)));
        } else if (speedRpm_ <= 0 && rpm > 0) {
            // From standing: the angle held so far is where it goes on.
            playStart_ = now - uint32_t(std::llround(lastAngle_ / 360.0 * (60.0 / rpm) * 1000.0));
        } else {
            // Taken before speedRpm_ changes below, because PlayAngle needs the old speed.
            lastAngle_ = PlayAngle(now);
        }
    }
    speedRpm_ = rpm;
}

void ZkTurnTable::StopPlaying() {
    Playing = false;
    SetStartWert(0);
    Paint();
    lastAngle_ = 0;
}

bool ZkTurnTable::DoPlayControl() {
    if (!Playing) return false;
    const int32_t angle = PlayAngle(Now());
    if (angle != lastAngle_) {
        // A zero range leaves the value alone; the repaint still follows.
        if (TurnRange != 0) SetStartWert((double(angle) - TurnStartAngle) / TurnRange * 1000);
        Paint();
        lastAngle_ = angle;
    }
    return Playing;
}

}  // namespace kv::skin
