#pragma once
// Pitch periods of a mono sample, for time-domain pitch and tempo changes:
// marks at upward zero crossings, each one period (200 to 1999 samples, 22 to
// 220 Hz at 44.1 kHz) before the crossing whose following period matches its
// own best.
#include <cstdint>
#include <vector>

namespace kv::dsp {

inline constexpr std::int32_t kShortestPeriod = 200;
inline constexpr std::int32_t kLongestPeriod = 2000;  // exclusive

// count frames of mono samples, or of stereo frames (channels 2), which are
// measured as left + right.
std::vector<std::int32_t> FindPitchMarks(const std::int16_t* samples, std::int32_t count, int channels = 1);

}  // namespace kv::dsp
