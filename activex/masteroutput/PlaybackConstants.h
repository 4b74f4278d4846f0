#pragma once
// Sizes and periods of the master output's playback, in bytes of 16-bit
// stereo at 44100 Hz (176400 a second) unless said otherwise.
#include <cstdint>

namespace kv::masteroutput {

inline constexpr std::uint32_t kRingSize = 141120;   // 0.8 s: staging ring and animator audio
inline constexpr std::uint32_t kStartFill = 60000;   // streaming starts past this; the refill target
inline constexpr std::uint32_t kMinRefill = 8000;    // smaller refills wait for the next step
inline constexpr std::uint32_t kAnimatorLag = 1800;  // what is heard lags the play position
inline constexpr int kStepMs = 20;
inline constexpr int kStopWaitMs = 1000;
inline constexpr std::uint32_t kAnimatorHeader = 8;  // an unused word, then the audible position

}  // namespace kv::masteroutput
