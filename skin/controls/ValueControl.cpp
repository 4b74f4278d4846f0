/*
 * Holds one number within a range and lets it be set, read, stored and reported in several units.
 * The setters clamp their input and hand a value to ApplyValue, which the derived control supplies
 * with the drawing. A derived control takes the context first, then the record's fields, then the
 * start value, since each step reads what the one before has set.
 */
#include "skin/controls/ValueControl.h"

#include <algorithm>
#include <cmath>

#include "kv/skin/transfer.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::skin {

void ValueControl::SetStartWert(double value) {
    // A persistence set of 0 means that the control is not persistent, and the value then stays in
    // memory only.
    value_ = value;
    if (persistenceSet_ != 0 && persistence_ != nullptr)
        persistence_->SetPersistantValue(persistenceSet_, BName, FormatControlValue(value_));
}

// Minimum and maximum may be in falling order: with 100..0 a value of 25 gives -75 / -100, so 750.
// An empty range gives 0 instead of a division by zero.
int32_t ValueControl::GetScrollerByPromille() {
    const double R = Range();
    return R == 0 ? 0 : RoundHalfEven((value_ - ScrollerMin) / R * 1000);
}

int32_t ValueControl::GetScrollerByPercent() {
    const double R = Range();
    return R == 0 ? 0 : RoundHalfEven((value_ - ScrollerMin) / R * 100);
}

void ValueControl::SetScrollerByPromille(int32_t Promille, bool silent, bool Paintforceflag) {
    const int32_t p = std::clamp(Promille, 0, 1000);
    ApplyValue(ScrollerMin + Range() * p / 1000, silent, Paintforceflag, true);
}

void ValueControl::SetScrollerByPercent(int32_t percent, bool silent, bool Paintforceflag) {
    const int32_t p = std::clamp(percent, 0, 100);
    ApplyValue(ScrollerMin + Range() * p / 100, silent, Paintforceflag, true);
}

void ValueControl::SetScrollerByValue(double value, bool silent, bool Paintforceflag) {
    if (std::isnan(value)) return;  // no place in the range
    // std::clamp needs its lower bound first, and a record may give the limits in falling order.
    const double lo = std::min(ScrollerMin, ScrollerMax), hi = std::max(ScrollerMin, ScrollerMax);
    ApplyValue(std::clamp(value, lo, hi), silent, Paintforceflag, false);
}

void ValueControl::TakeValueContext(ZkElementContext& c) {
    TakeContext(c);
    engine_ = c.appmasterobject;
    if (services_ == nullptr) {
        ownServices_ = std::make_unique<EngineControlServices>(interface_);
        services_ = ownServices_.get();
    }
}

void ValueControl::TakeValueFields(const ZkTransferbutton& r) {
    ScrollerMin = r.min;
    ScrollerMax = r.max;
    ScrollerMed = r.Med;
    Pointerwith = r.PoinerWidth;
    Pointerheight = r.Pointerheight;
    Sliderbehave = r.Behave;
    Orientation = r.orientation;
    ChildIndex = r.ChildIndex;
}

void ValueControl::TakeStartValue(const ZkTransferbutton& r) {
    // This comes before the stored value is read, as that value is clamped to the limits.
    if (ScrollerMax == 0 && ScrollerMin == 0) ScrollerMax = 1000;
    mbmPhases_ = Phases;
    double start = r.StartWert;
    persistenceSet_ = ZkPersistanceMaster2::CPersistenz(BPersistenz);
    if (persistenceSet_ != 0 && persistence_ != nullptr)
        if (auto v = ParseControlValue(persistence_->GetPersistantValue(BName, persistenceSet_)))
            start =
                std::clamp(*v, double(std::min(ScrollerMin, ScrollerMax)), double(std::max(ScrollerMin, ScrollerMax)));
    // Writes the value back to the set, so a stored value outside the range is replaced by the
    // clamped one.
    SetStartWert(start);
}

// A name that finds no ZkButton clears the master; an empty name leaves the present one.
void ValueControl::SetMaster(const std::string& name) {
    if (!name.empty() && engine_ != nullptr) master_ = dynamic_cast<ZkButton*>(engine_->GetElement(name));
}

void ValueControl::ReportValue() {
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_, FormatControlValue(value_));
}

void ValueControl::PushMaster() {
    if (master_ != nullptr && master_->BStatus != kActive && master_->BStatus != kActiveRollover) master_->PushMe(true);
}

void ValueControl::ReleaseValueControl() {
    ReleaseControl();
    master_ = nullptr;
    // Services given from outside stay in place; only a pointer to the control's own is cleared,
    // before they are freed.
    if (ownServices_ && services_ == ownServices_.get()) services_ = nullptr;
    ownServices_.reset();
}

}  // namespace kv::skin
