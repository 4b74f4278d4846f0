#pragma once
// The sample editor's power sweep: a four-pole resonant ladder filter per
// channel whose cut-off rises from a base by an envelope that decays with a
// chosen half-life, as a low-pass or (the other way) a high-pass. The owner's
// thread sets it and draws its curve; the feeder filters.
#include <atomic>
#include <cstdint>

#include "bridge/audio/RenderContext.h"

namespace kv::editor {

class PowerSweep {
public:
    static constexpr float kMaxResonance = 0.82f;
    // Half-lives shorter than this would make the envelope's decay divide
    // by nothing.
    static constexpr double kShortestTime = 0.01;

    // Owner's thread. Values that are not numbers change nothing.
    void SetCutOff(double c);
    void SetResonance(double r);
    void SetDirection(double d);
    // t bars at 140 BPM; lengthBeats is the edited sample's length.
    void SetTime(double t, double lengthBeats);
    // The curve the scene draws for slider position x; frac is how far the
    // play line has come through the sample (0 when not playing).
    double SliderValue(double x, double frac, float level);

    bool Lowpass() const { return lowpass_.load(std::memory_order_relaxed); }
    float Resonance() const { return resonance_.load(std::memory_order_relaxed); }
    float BaseCutOff() const { return baseCutOff_.load(std::memory_order_relaxed); }
    float EnvelopeStart() const { return envelopeStart_.load(std::memory_order_relaxed); }
    float Decay() const { return decay_.load(std::memory_order_relaxed); }
    double Steps() const { return steps_; }

    // Feeder thread.
    void Restart() { envelope_ = envelopeStart_.load(std::memory_order_relaxed); }
    void Process(StereoFrame* frames, std::int64_t count);

private:
    struct Ladder {
        float y1 = 0, y2 = 0, y3 = 0, y4 = 0, xOld = 0, y1Old = 0, y2Old = 0, y3Old = 0;
        float Run(float in, float k, float p, float r);
    };

    std::atomic<bool> lowpass_{true};
    std::atomic<float> resonance_{0.0f};
    std::atomic<float> baseCutOff_{0.01f};
    std::atomic<float> envelopeStart_{0.5f};
    std::atomic<float> decay_{0.99999f};
    float envelope_ = 1.0f;
    Ladder left_, right_;

    // The owner's drawing of the sweep.
    double dir_ = 0.0, lastCutOff_ = 0.0, top_ = 0.0, bottom_ = 0.0, steps_ = 0.0;
};

}  // namespace kv::editor
