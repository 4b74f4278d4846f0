#include "skin/widgets/ZkTaktleiste.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kv/skin/transfer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/widgets/StepClock.h"

namespace kv::skin {

namespace {

// A step is shown by a button of the skin; any other kind of element is no step.
bool IsButton(const ZkAppMaster2& engine, const std::string& name) {
    return engine.ElementClassName(name) == "ZkButton";
}

// A decimal number as the whole text; 0 for anything else.
int32_t ParseTempo(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return 0;
    return int32_t(v);
}
}  // namespace

ZkTaktleiste::ZkTaktleiste() : MusicWidget(FormsOf(MusicWidgetKind::Taktleiste)) {}

double ZkTaktleiste::BarLength(int32_t tempo) { return tempo != 0 ? 240.0 / tempo * 1000.0 : 1000.0; }

void ZkTaktleiste::CreateElement(ZkElementContext& c) {
    MusicWidget::CreateElement(c);
    if (c.record == nullptr) return;
    const int32_t specials = c.record->GetSpecialNumber();
    stepNames_.assign(size_t(std::max(specials, 0)) + 1, std::string());
    stepCount_ = specials - 1;
    stepElements_.assign(1, nullptr);
    for (int32_t i = 1; i <= stepCount_; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "takt%02d", int(i));
        stepNames_[size_t(i)] = GetSpecialValue(key);
        ZkElement* e = c.appmasterobject ? c.appmasterobject->GetElement(stepNames_[size_t(i)]) : nullptr;
        stepElements_.push_back(e != nullptr && IsButton(*c.appmasterobject, stepNames_[size_t(i)]) ? e : nullptr);
    }
    tempo_ = c.BPM != 0 ? c.BPM : ParseTempo(GetSpecialValue("BPM"));
    stepLength_ = HasSteps() ? BarLength(tempo_) / stepCount_ : 0.0;
}

void ZkTaktleiste::SetBPMZahl(int32_t BPMs) {
    if (BPMs == tempo_) return;
    // Tempo 0 has no bar length: the ruler stops lighting until a tempo is set.
    stepLength_ = (HasSteps() && BPMs != 0) ? 240.0 / BPMs * 1000.0 / stepCount_ : 0.0;
    // Measured from StartMe as if the tempo had not changed since then.
    if (running_ && BPMs != 0) startTime_ = RescaledStart(Now(), runStartTime_, runStartTempo_, BPMs);
    tempo_ = BPMs;
}

int32_t ZkTaktleiste::StartMe(int32_t time) {
    runStartTempo_ = tempo_;
    startTime_ = startTime_ == 0 ? Now() : uint32_t(time);
    runStartTime_ = startTime_;
    running_ = true;
    return int32_t(startTime_);
}

void ZkTaktleiste::StopMe() {
    startTime_ = 0;
    ResetMe();
    running_ = false;
}

void ZkTaktleiste::PlayMe() {
    if (stepLength_ <= 0.0) {
        if (litStep_ != 0) PaintStep(litStep_, kPassive);
        litStep_ = 0;
        return;
    }
    // A step shorter than a millisecond (a tempo far beyond any song) still counts as one.
    const int64_t s = std::max<int64_t>(1, int64_t(std::nearbyint(stepLength_)));
    const int64_t elapsed = int32_t(Now() - startTime_);
    // Floor division: a start time still ahead of the clock counts back from the bar's end.
    int64_t whole = elapsed / s;
    if (elapsed % s < 0) --whole;
    int64_t step = whole % stepCount_;
    if (step < 0) step += stepCount_;
    Light(int32_t(step) + 1);
}

void ZkTaktleiste::PlayMeExtern(double time, double taktbreite) {
    if (taktbreite == 0.0 || !std::isfinite(time) || !std::isfinite(taktbreite)) return;
    running_ = true;
    if (const int32_t step = StepOfPosition(time, taktbreite, stepCount_); step != 0) Light(step);
    running_ = false;
}

void ZkTaktleiste::PlayElement(int32_t spalte) {
    if (HasSteps()) Light(spalte);
}

void ZkTaktleiste::Light(int32_t step) {
    if (step == litStep_) return;
    if (litStep_ != 0) PaintStep(litStep_, kPassive);
    litStep_ = step;
    PaintStep(step, kActive);
}

void ZkTaktleiste::PaintStep(int32_t step, int32_t state) {
    if (step < 1 || size_t(step) >= stepElements_.size() || stepElements_[size_t(step)] == nullptr) return;
    stepElements_[size_t(step)]->PaintSilent(state);
}

void ZkTaktleiste::ResetMe() {
    if (litStep_ != 0) PaintStep(litStep_, kPassive);
}

ZkElement* ZkTaktleiste::StepElement(int32_t i) const {
    return i >= 1 && size_t(i) < stepElements_.size() ? stepElements_[size_t(i)] : nullptr;
}

const std::string& ZkTaktleiste::StepName(int32_t i) const {
    static const std::string kNone;
    return i >= 1 && size_t(i) < stepNames_.size() ? stepNames_[size_t(i)] : kNone;
}

void ZkTaktleiste::UnloadAll() {
    stepElements_.assign(1, nullptr);
    MusicWidget::UnloadAll();
    stepNames_.assign(1, std::string());
}

}  // namespace kv::skin
