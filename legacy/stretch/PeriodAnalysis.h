#pragma once
// The stretcher's analysis of a source without a stored period list: the
// signal cut into pitch periods, then the periods at loud onsets marked so
// that the synthesis never repeats them.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

// Positive entries for found periods, negative ones for stretches without
// one; the lengths add up to the sample count.
std::vector<std::int16_t> FindPeriods(std::span<const std::int16_t> x);
// The mean magnitude over n samples centred on each sample (wrapping).
std::vector<std::int16_t> Envelope(std::span<const std::int16_t> x, int n);
// The onsets as a segment list: a separator before every segment length.
inline constexpr std::int32_t kSegmentSeparator = -32767;
std::vector<std::int32_t> FindOnsets(std::span<const std::int16_t> x);
// Marks (makes negative) the periods that hold an onset, when there are 1..25
// segments and the marks cover less than a fifth of the signal.
void MarkBeats(std::vector<std::int16_t>& periods, std::span<const std::int32_t> segments);

}  // namespace kv::legacy
