/*
 * Turns pointer positions into a value and the value into a drawn phase. A drag step enters at
 * DoScrollControl, gets its angle from KnobAngle and its per mille from GetValueByPromille, and is
 * then stored, painted and reported in that order. Values set from outside come through ApplyValue
 * and share the store and paint steps. CreateElement has to run first, since it fills in the
 * angles and the picture that the rest relies on.
 */
#include "skin/controls/ZkTurnButton.h"

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

void ZkTurnButton::CreateElement(ZkElementContext& c) {
    TakeValueContext(c);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    TakeRecord(r);
    TakeValueFields(r);
    // The picture is optional: without a name, an index or a match passive_ stays null, and
    // loading and painting skip it.
    if (!r.Passive.empty() && c.bitmaps != nullptr)
        if (ZkTransferBitmap* record = c.bitmaps->Get(r.Passive)) {
            passive_ = std::make_unique<ZkBitmap>();
            passive_->CreateBitmap(*record, interface_, false);
        }
    TakeStartValue(r);

    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        // MASTER carries text, so it is taken before the number test would drop it.
        if (cp1252::EqualNoCase(name, "MASTER")) {
            SetMaster(value);
            return;
        }
        const auto number = ParseControlValue(value);
        if (!number || std::abs(*number) > 1e9) return;
        const int32_t n = RoundHalfEven(*number);
        if (cp1252::EqualNoCase(name, "centerx"))
            TurnCenterX = n;
        else if (cp1252::EqualNoCase(name, "Centery"))
            TurnCenterY = n;
        else if (cp1252::EqualNoCase(name, "Sense"))
            TurnSense = n;
        else if (cp1252::EqualNoCase(name, "StartAngle"))
            TurnStartAngle = n;
        else if (cp1252::EqualNoCase(name, "Range"))
            TurnRange = n;
    });
}

void ZkTurnButton::LoadGraphics(ZkSourceMaster* sourcemaster) {
    if (passive_) passive_->LoadGraphics(sourcemaster, false);
}

void ZkTurnButton::Paint() {
    if (!cp1252::EqualNoCase(BSubTyp, "turner") || !passive_) return;
    const Canvas canvas = Canvas::Of(canvas_);
    if (canvas) passive_->Paint(canvas, *this, 0, 0, true);
}

// ---------------------------------------------------------------- mouse

bool ZkTurnButton::MausMoveCheck(int32_t& x, int32_t& y, int32_t, int32_t) {
    // Strict on all four sides: with BLeft 20 and BWidth 100 the hits run from 21 to 119.
    return BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
}

bool ZkTurnButton::MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool) {
    if (!MausMoveCheck(x, y)) return false;
    // The press reports the value as it stands; turning begins with the drag steps.
    ReportValue();
    // Only touching the knob switches its master on; setters and drag steps
    // report without it, so a program setting the value leaves the master alone.
    PushMaster();
    return true;
}

void ZkTurnButton::PushMe(bool) { ReportValue(); }

double ZkTurnButton::KnobAngle(int32_t dx, int32_t dy) {
    constexpr double kDeg = 180 / 3.14159;
    // Each quadrant counts from its horizontal axis, 270 for right and 90 for left, with y growing
    // downwards: (10, 10) gives 270 + 45 = 315 and (-10, 10) gives 90 - 45 = 45. The quadrants ask
    // for a nonzero dx, so no division meets a zero.
    if (dx > 0 && dy > 0) return 270 + std::atan(double(dy) / dx) * kDeg;
    if (dx > 0 && dy < 0) return 270 - std::atan(double(-dy) / dx) * kDeg;
    if (dx < 0 && dy > 0) return 90 - std::atan(double(dy) / -dx) * kDeg;
    if (dx < 0 && dy < 0) return 90 + std::atan(double(dy) / dx) * kDeg;
    if (dx == 0 && dy > 0) return 0;
    if (dx == 0 && dy < 0) return 180;
    if (dy == 0 && dx > 0) return 270;
    if (dy == 0 && dx < 0) return 90;
    return -1;
}

int32_t ZkTurnButton::GetValueByPromille(int32_t x, int32_t y) const {
    const int32_t dx = int32_t(std::clamp<int64_t>(int64_t(x) - BLeft - TurnCenterX, INT32_MIN, INT32_MAX));
    const int32_t dy = int32_t(std::clamp<int64_t>(int64_t(y) - BTop - TurnCenterY, INT32_MIN, INT32_MAX));
    const double a = KnobAngle(dx, dy);
    // The centre has no angle and a sense of 0 no direction; both give 0.
    if (a < 0 || TurnSense == 0) return 0;
    const double S = TurnStartAngle, R = TurnRange;
    const double E = std::fmod(S + R, 360.0);  // sign of S + R
    // A zero range needs no division: the cases below never ask for it.
    auto v = [&](double angle) {
        return R == 0 ? 0 : std::clamp(RoundHalfEven((angle - S) / R * 1000), -1000000, 1000000);
    };
    if (TurnSense > 0) {
        // The arc stays below a full turn here. With S 30 and R 300, 180 degrees gives 150 / 300
        // or 500 per mille, 340 is past the end and gives 1000, and 10 lies before the start and
        // gives 0.
        if (E >= S) {
            if (S < a && a < S + R) return v(a);
            return (a > S || a <= S + R - 360) ? 1000 : 0;
        }
        // The arc crosses 360. With S 200 and R 300, E is 140: 350 degrees gives 500, 50 counts as
        // 410 and gives 700, and 170 lies in the gap and gives 0.
        if (a >= S) return v(a);
        if (a <= E) return v(a + 360);
        return 0;
    }
    if (E > S) return (S < a && a < E) ? v(a) : 0;
    // Turning backwards with a negative range: for S 330 and R -300, 180 degrees gives -150 / -300
    // or 500 per mille, 340 gives 0 and 20 gives 1000.
    if (S + R < a && a < S) return v(a);
    return (a >= S || a <= S + R - 360) ? 0 : 1000;
}

// Knob drags map per mille onto the record's range.
void ZkTurnButton::DoScrollControl(int32_t mausx, int32_t mausy) {
    const int32_t p = GetValueByPromille(mausx, mausy);
    // With a minimum of 10 and a range of 200, 250 per mille gives 60.
    SetStartWert(ScrollerMin + Range() * p / 1000);
    Paint();
    ReportValue();
}

// ---------------------------------------------------------------- values

void ZkTurnButton::ApplyValue(double v, bool silent, bool force, bool) {
    // An unchanged value skips the store and the repaint unless forced, yet it is still reported
    // when silent is false.
    if (force || v != value_) {
        SetStartWert(v);
        Paint();
    }
    if (!silent) PushMe();
}

void ZkTurnButton::UnloadAll() {
    ReleaseValueControl();
    if (passive_) {
        passive_->UnloadAll();
        passive_.reset();
    }
}

}  // namespace kv::skin
