#pragma once
// Mono reverb unit: settings, colour presets and the wet level around the
// reverb network. SetColour rebuilds the network and is heavy: run it off
// the audio thread with the unit bypassed.
#include <memory>
#include <vector>

#include "effects/dsp/Reverb.h"

namespace kv::dsp {

struct ColourPreset {
    std::int32_t tailGain, diffusionDamping, earlyLevel, colour, room;  // thousandths, room index
};
inline constexpr int kColourCount = 5;
inline constexpr ColourPreset kColourPresets[kColourCount] = {
    {400, 250, 0, 1000, 0},  {400, 650, 1000, 1000, 3}, {500, 600, 500, 600, 0},
    {600, 350, 350, 550, 3}, {250, 700, 1000, 1000, 3},
};

class ReverbUnit {
public:
    static constexpr std::int32_t kMaxPreDelay = 32767;
    // Time 1000 would make the tail loop lossless.
    static constexpr std::int32_t kMaxTime = 999;

    // Throws when the tables cannot make a network (see cReverb).
    explicit ReverbUnit(const ReverbTables& tables);

    void SetColour(std::int16_t colour);
    void SetTime(std::int32_t promille);
    void SetPreDelay(std::int32_t samples);
    void SetFXVolume(std::int32_t promille);
    void Clear() { network_->Clear(); }
    // Grows the scratch buffer ahead of rendering, so Process never allocates
    // for blocks up to this size.
    void Reserve(std::int32_t count);
    // in and out may be the same buffer.
    void Process(const float* in, float* out, std::int32_t count);

    float Wet() const { return wet_; }
    float Time() const { return time_; }
    const ReverbSettings& Settings() const { return settings_; }
    cReverb<float>& Network() { return *network_; }

private:
    ReverbSettings settings_;
    float wet_ = 0.5f;
    float time_ = 0.9f;
    float damping_ = 1.0f, earlyLevel_ = 1.0f, tailGain_ = 0.5f, colour_ = 1.0f;
    std::vector<float> scratch_, input_;
    std::unique_ptr<cReverb<float>> network_;
};

}  // namespace kv::dsp
