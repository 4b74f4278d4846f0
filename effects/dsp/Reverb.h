#pragma once
// The reverb network: early reflections from a room model, a prime-delay
// feedback network for the tail, a colour low-pass, a smoothed pre-delay and
// the wet/dry mix. Build() re-derives both stages from the settings.
#include <memory>
#include <vector>

#include "effects/dsp/Diffusion.h"
#include "effects/dsp/EarlyReflections.h"
#include "effects/dsp/ReverbTables.h"

namespace kv::dsp {

struct ReverbSettings {
    std::int32_t reserved = 0;
    double scale = 12.0;
    std::int32_t room = 0;
    double listenerX = 0.0, listenerY = 0.1, listenerZ = 0.15;
    double heading = 0.0;
    double sourceDistance = 0.8;
    double sourceAngle = 0.0;
    double sourceWidth = 0.5;
    double reflectionGain = 1.0;
    double absorption = 1.0;
    std::int32_t sizeIndex = 5;
    double lineCutoff = 10000.0;
    std::int32_t lineFilterType = 1;
};

// Delays longer than this (about 47 s) come only from absurd room files;
// Build refuses them rather than allocate for them.
inline constexpr std::int64_t kMaxReverbDelay = std::int64_t{1} << 21;

template <typename T>
class cReverb : public cDspObject<T> {
public:
    static constexpr std::int32_t kChunk = 4096;
    static constexpr std::int32_t kPreDelayMask = 32767;
    static constexpr std::int32_t kPreDelayRing = 36864;

    // Throws std::invalid_argument / std::length_error when the tables cannot
    // make a network for these settings.
    cReverb(double sampleRate, const ReverbTables& tables, const ReverbSettings& settings);

    std::string GetName() const override { return this->MakeName("cReverb"); }
    void Clear() override;

    void Build(const ReverbSettings& settings);
    void Process(const T* inL, const T* inR, T* outL, T* outR, std::int32_t count, float wet);

    void SetPreDelayTarget(std::int32_t samples) { preDelayTarget_ = samples; }
    void SetTailGain(float g) { tailGain_ = g; }
    void SetColour(float g) {
        colourG_ = g;
        colourK_ = 1.0f - g;
    }

    std::int32_t PreDelayTarget() const { return preDelayTarget_; }
    float TailGain() const { return tailGain_; }
    float ColourG() const { return colourG_; }
    cEarlyReflections<T>& Early() { return *early_; }
    cDiffusion<T>& Tail() { return *diffusion_; }
    const cEarlyReflections<T>& Early() const { return *early_; }
    const cDiffusion<T>& Tail() const { return *diffusion_; }
    const std::vector<std::unique_ptr<RoomModel>>& Rooms() const { return rooms_; }

private:
    std::unique_ptr<cEarlyReflections<T>> early_;
    std::unique_ptr<cDiffusion<T>> diffusion_;
    std::vector<std::int32_t> primes_;
    std::vector<std::vector<std::vector<float>>> matrices_;
    std::vector<std::unique_ptr<RoomModel>> rooms_;
    std::int32_t preDelayTarget_ = 0;
    float preDelayCurrent_ = 1.0f;
    float tailGain_ = 0.5f;
    float colourG_ = 1.0f, colourK_ = 0.0f;
    float colourStateL_ = 0.0f, colourStateR_ = 0.0f;
    std::vector<T> ringL_, ringR_;
    std::int32_t ringPos_ = 0;
    std::vector<T> mono_, tailL_, tailR_;
};

}  // namespace kv::dsp
