#pragma once
// The studio's sixteen-band vocoder: each carrier band is multiplied by the
// envelope of the same band of the modulator, and the bands are summed.
#include <cstdint>

#include "effects/dsp/Array.h"
#include "effects/dsp/VocoderBands.h"

namespace kv::studio {

class StudioVocoder {
public:
    explicit StudioVocoder(float sampleRate = 44100.0f) : bands_(sampleRate) {}

    void SetContour(float contour) { bands_.SetContour(contour); }
    void Reset() { bands_.Clear(); }
    // out may not be either input. A block of 0 frees the work arrays.
    void Process(const float* modulator, const float* carrier, float* out, std::int32_t count);

    const dsp::VocoderBands& Bands() const { return bands_; }

private:
    dsp::VocoderBands bands_;
    dsp::Array<float> a_, b_;
};

}  // namespace kv::studio
