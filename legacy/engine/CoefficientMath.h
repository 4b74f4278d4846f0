#pragma once
// The arithmetic both derivations of the playback effects' coefficients (the
// live chain's and the work render's) share.

#include <cmath>
#include <cstdint>

namespace kv::legacy {

inline constexpr double kSmoothScale = 113.79153390987707;
inline constexpr double kBelowOne = 0.9999999999;

inline std::int32_t Whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }
// By multiplication: pow's last bit decides whole values.
inline double Cube(double v) { return v * v * v; }

}  // namespace kv::legacy
