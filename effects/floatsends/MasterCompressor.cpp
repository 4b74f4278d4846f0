/*
 * Tracks the louder channel's peak in an envelope and, at each step's end, turns it into a target
 * gain that the next step ramps to linearly, across block boundaries too.
 */
#include "effects/floatsends/MasterCompressor.h"

#include <algorithm>
#include <cmath>

namespace kv::floatsends {

namespace {

float Coefficient(float ms, int sampleRate) {
    const float frames = ms * 0.001f * static_cast<float>(sampleRate);
    // After ms milliseconds, 1/e of the distance to a steady peak is left.
    return 1.0f - std::exp(-1.0f / frames);
}

}  // namespace

MasterCompressor::MasterCompressor(int sampleRate, const CompressorShape& shape)
    : shape_(shape),
      attack_(Coefficient(shape.attackMs, sampleRate)),
      release_(Coefficient(shape.releaseMs, sampleRate)) {}

void MasterCompressor::Reset() {
    envelope_ = 0.0f;
    gain_ = 1.0f;
    rampStart_ = 1.0f;
    stepFrames_ = 0;
}

void MasterCompressor::Process(float* mix, int n, float drive, float makeUp) {
    const float threshold = std::pow(10.0f, -shape_.maxDepthDb * drive / 20.0f);
    const float step = (gain_ - rampStart_) / static_cast<float>(shape_.stepFrames);
    float ramp = step;
    for (int i = 0; i < n; ++i) {
        const float peak = std::max(std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1]));
        envelope_ += (peak - envelope_) * (peak > envelope_ ? attack_ : release_);
        const float g = (rampStart_ + ramp * static_cast<float>(stepFrames_ + 1)) * makeUp;
        mix[2 * i] *= g;
        mix[2 * i + 1] *= g;
        if (++stepFrames_ == shape_.stepFrames) {
            stepFrames_ = 0;
            // The old target becomes the ramp's start before gain_ is replaced, so the ramp
            // carries on without a jump.
            rampStart_ = gain_;
            // Ratio 2 with the envelope at 4 times the threshold gives 4^-0.5 = 0.5.
            gain_ = envelope_ > threshold ? std::pow(envelope_ / threshold, 1.0f / shape_.ratio - 1.0f) : 1.0f;
            ramp = (gain_ - rampStart_) / static_cast<float>(shape_.stepFrames);
        }
    }
}

}  // namespace kv::floatsends
