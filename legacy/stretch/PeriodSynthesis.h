#pragma once
// The stretcher's output: whole pitch periods laid one after the other,
// repeated or skipped to reach the length, joined by short crossfades; or
// the plain resampler of the fixed mode.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

// T samples of x stretched by factor along the period list.
std::vector<std::int16_t> SynthesizePeriods(std::span<const std::int16_t> x, std::span<const std::int16_t> periods,
                                            float factor, std::size_t t);
// T samples of x resampled by factor (pitch and length change together).
std::vector<std::int16_t> ResampleLinear(std::span<const std::int16_t> x, float factor, std::size_t t);
// The crossfade length for a jump between two samples, before the limits
// of the grains' half lengths.
int CrossfadeLength(int jump);

}  // namespace kv::legacy
