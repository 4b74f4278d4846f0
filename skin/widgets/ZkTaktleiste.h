#pragma once
// The bar ruler (type keyword TAKTLEISTE): lights one of a row of the skin's
// step buttons to show where playback stands in the bar. It draws nothing
// itself; step i is the button named by its special "takt" + i (two digits at
// least), found through the engine when the ruler is made, so a skin lists
// the step buttons before the ruler. The step count is the number of specials
// less one (the other special is normally "BPM").
//
// Two ways to drive it: the host gives a position and the bar width
// (PlayMeExtern), or the ruler runs on the window layer's clock from StartMe
// and the engine's main loop polls PlayMe. A ruler without steps, or at tempo
// 0, lights nothing and never divides by either.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/widgets/MusicWidget.h"

namespace kv::skin {

class ZkTaktleiste : public MusicWidget {
public:
    ZkTaktleiste();

    void CreateElement(ZkElementContext& context) override;
    // A new tempo; a running ruler keeps its place in the bar.
    void SetBPMZahl(int32_t BPMs) override;
    // Starts the self-running mode: from now when stopped, else from time.
    // Answers the start time in force.
    int32_t StartMe(int32_t time) override;
    void StopMe() override;
    // Lights the step for the layer's clock (self-running mode).
    void PlayMe() override;
    // Lights the step for a host position; taktbreite is the bar in the same
    // unit. Negative positions count back from the bar's end.
    void PlayMeExtern(double time, double taktbreite) override;
    // Lights step spalte.
    void PlayElement(int32_t spalte);
    // Unlights the lit step; the number stays, so the same step is not lit again.
    void ResetMe() override;
    void UnloadAll() override;

    // ---- read by tests
    int32_t StepCount() const { return stepCount_; }
    int32_t LitStep() const { return litStep_; }
    int32_t Tempo() const { return tempo_; }
    double StepLength() const { return stepLength_; }
    bool Running() const { return running_; }
    uint32_t StartTime() const { return startTime_; }
    // The button of step i (null when the skin gave none).
    ZkElement* StepElement(int32_t i) const;
    const std::string& StepName(int32_t i) const;

private:
    // The bar in milliseconds at the tempo (1000 at tempo 0).
    static double BarLength(int32_t tempo);
    // Unlights the lit step and lights step (nothing for a step without a button).
    void Light(int32_t step);
    void PaintStep(int32_t step, int32_t state);
    bool HasSteps() const { return stepCount_ > 0; }

    int32_t stepCount_ = 0;
    std::vector<std::string> stepNames_{1};
    std::vector<ZkElement*> stepElements_{1};
    int32_t tempo_ = 0;
    double stepLength_ = 0;  // 0: no usable step length (no steps, or tempo 0)
    int32_t litStep_ = 0;
    uint32_t startTime_ = 0;
    uint32_t runStartTime_ = 0;
    double runStartTempo_ = 0;
    bool running_ = false;
};

}  // namespace kv::skin
