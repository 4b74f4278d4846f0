#pragma once
// The engine's fixed voices on its mixer, and the margins by which their
// rings are fed.

#include <cstdint>

namespace kv::legacy {

inline constexpr int kMainVoice = 1;  // the arrangement's mix
inline constexpr int kGrooveVoice = 3;
inline constexpr int kWaveVoice = 4;
inline constexpr int kMetronomeVoice = 5;

// Bytes of a voice's ring kept unwritten ahead of its play cursor.
inline constexpr std::uint32_t kLeadMargin = 9240;
// A play cursor this far behind the last one read has wrapped round the ring.
inline constexpr std::uint32_t kWrapDrop = 46000;

}  // namespace kv::legacy
