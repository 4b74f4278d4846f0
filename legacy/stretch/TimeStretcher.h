#pragma once
// Makes a mono 16-bit WAV file longer or shorter without changing its
// pitch, period by period; or, in the fixed mode, by 16/15 along a period
// file, or resampled.

#include <string>

namespace kv::legacy {

inline constexpr float kFixedFactor = 1.0666667f;

// 0 done, -1 failed (nothing written). A factor of 0.1 or less is the fixed
// mode, which reads periodFile.
int StretchWave(const std::string& source, const std::string& destination, float factor, const std::string& periodFile);

}  // namespace kv::legacy
