#pragma once
// The pieces of a render into a work file: a sound decoded to mono 16-bit
// at 44100 Hz, an instrument pitched or reversed, the groove's own effect
// mapping, and the pad to whole sixteenths.

#include <cstdint>
#include <span>
#include <vector>

#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/Keywords.h"

namespace kv::legacy {

// A WAV (16-bit PCM, the left channel of a stereo one, any rate taken to
// 44100 Hz) or a packed sample as mono samples; false for anything else.
bool DecodeToMono(std::span<const std::uint8_t> image, std::vector<std::int16_t>& out);

// The instrument at pitch semitones (-12..12): frames x 16384 / rate
// samples by linear interpolation, forward or from the last frame back,
// at most maxSamples.
std::vector<std::int16_t> PitchInstrument(std::span<const std::int16_t> in, std::int32_t pitch, bool reverse,
                                          std::size_t maxSamples);

// The groove's effect values as coefficients (volume, robot and slope off).
EffectCoefficients GrooveCoefficients(const GrooveSettings& g, std::int32_t beatBytes);

// Fades the last 128 samples to 0 and pads with silence to the next whole
// sixteenth past the sound (at most 16 sixteenths; longer sounds are cut).
void PadToSixteenths(std::vector<std::int16_t>& s, int sixteenthFrames);

}  // namespace kv::legacy
