#pragma once
// What the slider, the knob and the turntable share: the record's range and
// pointer fields, the value with its persistence, the host's getters and
// setters by value, per cent and per mille, the report of the value text to
// the host, and the master button a push switches on.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/controls/ControlElement.h"
#include "skin/controls/ControlServices.h"

namespace kv::skin {

class ZkButton;

class ValueControl : public ControlElement {
public:
    // ---- record fields
    int32_t ScrollerMin = 0, ScrollerMax = 0;
    int32_t Pointerwith = 0, Pointerheight = 0;
    std::string Sliderbehave;
    std::string Orientation;
    int32_t ChildIndex = 0, ScrollerMed = 0;

    double StartWert() const { return value_; }
    // Stores the value and, for a persistent control, its text in its set.
    void SetStartWert(double value);

    bool HasScrollerPhases() const override { return true; }
    int32_t MBMPhases() const override { return mbmPhases_; }
    std::string ScrollerOrientation() const override { return Orientation; }

    double GetScrollerByValue() override { return value_; }
    int32_t GetScrollerByPercent() override;
    int32_t GetScrollerByPromille() override;
    // Per cent and per mille are kept to 0..100 and 0..1000 of the range, a
    // value to the range; a value that is no number is ignored.
    void SetScrollerByValue(double value, bool silent = false, bool Paintforceflag = false) override;
    void SetScrollerByPercent(int32_t percent, bool silent = false, bool Paintforceflag = false) override;
    void SetScrollerByPromille(int32_t Promille, bool silent = false, bool Paintforceflag = false) override;

    bool HasMaster() const { return master_ != nullptr; }

    // ---- what the surroundings provide (the engine's by default)
    void SetServices(ControlServices* services) { services_ = services; }

protected:
    double Range() const { return double(ScrollerMax) - double(ScrollerMin); }
    // Stores a value the host set (kept to the range): redraws when it
    // changed or when forced, and reports it unless silent. paintHidden: set
    // by per cent or per mille (a hidden slider redraws then).
    virtual void ApplyValue(double v, bool silent, bool force, bool paintHidden) = 0;

    // Keeps the context (ControlElement::TakeContext) and the engine, and
    // makes the engine's services unless the test gave its own.
    void TakeValueContext(ZkElementContext& context);
    // The record's range and pointer fields.
    void TakeValueFields(const ZkTransferbutton& record);
    // The range (0..1000 when the record gives none), the phases, and the
    // start value: the stored one when the control is persistent and a
    // finite number is stored (kept to the range), else the record's.
    void TakeStartValue(const ZkTransferbutton& record);
    // The button a "MASTER" special names.
    void SetMaster(const std::string& name);
    // The value text to the host.
    void ReportValue();
    // Switches the master button on unless it is on.
    void PushMaster();
    // Lets go of the engine's objects, the master and the services.
    void ReleaseValueControl();

    ZkAppMaster2* engine_ = nullptr;
    double value_ = 0;
    int32_t mbmPhases_ = 0;
    ZkButton* master_ = nullptr;

    std::unique_ptr<EngineControlServices> ownServices_;
    ControlServices* services_ = nullptr;
};

}  // namespace kv::skin
