/*
 * Keeps the state, the record rows and the timing of elements that stand for a group instead of a
 * picture. TakeRecord comes first, because name lookups and the clock go through the engine it
 * keeps; without one, lookups give null and the time reads 0. Two timers run independently:
 * startTime_ drives the step sequence and BFadestarttime the rollover fade.
 */
#include "skin/elements/GroupElement.h"

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

namespace {
constexpr int32_t kFadeMs = 500;
constexpr int32_t kNoFadeHeadStartMs = 1000;
}  // namespace

void ZkGroupElement::TakeRecord(ZkElementContext& c) {
    engine_ = c.appmasterobject;
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);
    // Set after the copy, so the group starts passive whatever the record says.
    BStatus = kPassive;
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) { AddSpecial(name, value); });
    // This is the record's own count, which can exceed the stored rows, since the walk passes over
    // rows it cannot read.
    specialCount_ = r.GetSpecialNumber();
}

// The factory makes a button for every keyword with BUTTON in it, so that is
// what tells a button from the other classes here.
ZkElement* ZkGroupElement::FindButton(const std::string& name) const {
    if (engine_ == nullptr || name.empty()) return nullptr;
    ZkElement* e = engine_->GetElement(name);
    return e && cp1252::ContainsNoCase(e->BSubTyp, "BUTTON") ? e : nullptr;
}

uint32_t ZkGroupElement::Now() const { return engine_ ? engine_->Layer().GetClock().NowMs() : 0; }

int32_t ZkGroupElement::CurrentStep(int32_t count) const {
    if (StepLength <= 0 || count < 1) return 0;
    // With 200 ms steps and 3 steps, 500 ms gives 500 / 200 = 2, so step 3; 700 ms gives 3 % 3 =
    // 0, so step 1 again.
    const uint32_t elapsed = Now() - uint32_t(startTime_);
    return int32_t((elapsed / uint32_t(StepLength)) % uint32_t(count)) + 1;
}

void ZkGroupElement::PushMe(bool) {
    if (BStatus == kActive || BStatus == kActiveRollover)
        BStatus = kPassive;
    else if (BStatus == kPassive || BStatus == kPassiveRollover)
        BStatus = kActive;
    Paint();
}

void ZkGroupElement::SetElementState(int32_t& State, bool, bool) {
    BStatus = State;
    Paint();
}

void ZkGroupElement::ResetElement() {
    if (BStatus == kPassive) return;
    int32_t passive = kPassive;
    SetElementState(passive);
}

void ZkGroupElement::ResetRadioGroup(const std::string& RadioGroupName) {
    if (cp1252::EqualNoCase(RadioGroupName, BRadiogroup) && BStatus == kActive) ResetElement();
}

void ZkGroupElement::StartFade() {
    int32_t next = BStatus == kActive ? kActiveRollover : BStatus == kPassive ? kPassiveRollover : BStatus;
    if (next != BStatus) SetElementState(next);
    BFadestarttime = int32_t(Now());
}

bool ZkGroupElement::DoFadeControl(int32_t x, int32_t y) {
    // While the pointer is inside, the start time keeps moving, so the fade runs only after it
    // leaves.
    if (BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight) {
        BFadestarttime = int32_t(Now());
        return true;
    }
    if (cp1252::ContainsNoCase(BSubTyp, "NOFADE"))
        BFadestarttime = int32_t(uint32_t(BFadestarttime) - kNoFadeHeadStartMs);
    // Elapsed time modulo 2^32, so a wrap of the millisecond clock fades on.
    const uint32_t elapsed = Now() - uint32_t(BFadestarttime);
    // At 250 ms the level is 500, at 500 ms it is 0 and still running, at 501 ms it is -2 and the
    // fade ends.
    const int32_t level = RoundHalfEven((1.0 - double(elapsed) / kFadeMs) * 1000.0);
    if (level >= 0) return true;
    int32_t back = BStatus == kPassiveRollover ? kPassive : BStatus == kActiveRollover ? kActive : BStatus;
    if (back != BStatus) SetElementState(back);
    return false;
}

int32_t ZkGroupElement::StartMe(int32_t time) {
    // 0 means not started: the first call takes the clock and ignores its argument, later calls
    // take the time given.
    startTime_ = startTime_ == 0 ? int32_t(Now()) : time;
    return startTime_;
}

void ZkGroupElement::StopMe() {
    startTime_ = 0;
    ResetMe();
}

void ZkGroupElement::UnloadAll() {
    canvas_ = nullptr;
    engine_ = nullptr;
    specials_.Clear();
    shortcuts_.Clear();
}

}  // namespace kv::skin
