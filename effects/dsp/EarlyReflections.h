#pragma once
// Early reflections: a stereo tap network over short input histories, with
// an optional one-pole smoothing of the result.
#include <vector>

#include "effects/dsp/DelayLine.h"

namespace kv::dsp {

struct EarlyTaps {
    std::vector<std::int32_t> delayL, delayR;  // applied to the left / right input ring
    std::vector<float> gainLL, gainLR, gainRL, gainRR;
    std::vector<std::int32_t> lineTapsL, lineTapsR;  // ear delays kept with the stage
};

template <typename T>
class cEarlyReflections : public cDspObject<T> {
public:
    cEarlyReflections(double sampleRate, const EarlyTaps& taps);

    std::string GetName() const override { return this->MakeName("cEarlyReflections"); }
    void Clear() override;

    void SetBufferSize(std::int32_t minimum);
    void SetOutput(float gain, float smooth) {
        outGain_ = gain;
        smooth_ = smooth;
    }
    // count may exceed the ring; the block is then run in ring-sized pieces.
    void Process(const T* inL, const T* inR, T* outL, T* outR, std::int32_t count, bool accumulate);

    std::int32_t TapCount() const { return tapCount_; }
    std::int32_t RingSize() const { return mask_ + 1; }
    float OutGain() const { return outGain_; }
    float Smooth() const { return smooth_; }
    const EarlyTaps& Taps() const { return taps_; }
    // Test hook: the taps in four-lane vectors even where eight would run;
    // both give the same samples.
    void UseNarrowVectors() { wide_ = false; }

private:
    void ProcessPiece(const T* inL, const T* inR, T* outL, T* outR, std::int32_t n, bool accumulate);

    std::int32_t tapCount_ = 0;
    EarlyTaps taps_;
    cDelayLine<T> lineL_, lineR_;
    std::vector<T> ringL_, ringR_;
    std::vector<std::int32_t> startL_, startR_;  // each tap's first sample of a piece
    bool wide_ = false;                          // eight-lane vectors (AVX) for the taps
    std::int32_t mask_ = 0;
    std::int32_t writePos_ = 0;
    float outGain_ = 1.0f;
    float smooth_ = 0.0f;
    float stateL_ = 0.0f, stateR_ = 0.0f;
};

}  // namespace kv::dsp
