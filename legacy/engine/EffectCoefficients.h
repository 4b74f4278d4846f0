#pragma once
// The playback effects' coefficients, derived from the host's effect
// parameters (cut-off, resonance, echo, distortion, robot voice, volume).

#include <cstdint>
#include <span>

namespace kv::legacy {

struct EffectCoefficients {
    std::int32_t volumeGain = 0;
    std::int32_t limitHigh = 0;
    std::int32_t limitLow = 0;
    std::int32_t smoothLength = 0;
    std::int32_t smoothGain = 0;
    std::int32_t resonanceA = 0;
    std::int32_t resonanceB = 0;
    std::int32_t filterDry = 0;
    std::int32_t filterWet = 0;
    std::int32_t echoDelay = 0;
    std::int32_t echoFeedback = 0;
    std::int32_t echoLevel = 0;
    std::int32_t robotDelay = 0;
    std::int32_t robotFeedback = 0;
    std::int32_t robotMix = 0;
    std::int32_t curveMix = 0;
    std::int32_t slopeAmount = 0;
    std::int32_t slopeGain = 0;
    std::int32_t filterOn = 0;
    std::int32_t echoOn = 0;
    std::int32_t distortionOn = 0;
    std::int32_t volumeOn = 0;
    std::int32_t robotOn = 0;
};

// params: the parameter table (at least 37 entries); beatBytes: the beat of
// the tempo class in output bytes. A full scale (entry 19) of 0 leaves the
// coefficients as they were.
void DeriveEffectCoefficients(std::span<const std::int32_t> params, std::int32_t beatBytes, EffectCoefficients& c);

}  // namespace kv::legacy
