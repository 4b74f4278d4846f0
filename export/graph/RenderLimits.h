#pragma once
// The longest WAV file the graphs take for a song's render.
#include <cstdint>

namespace kv::graph {

inline constexpr std::uint64_t kMaxWavBytes = std::uint64_t{4} << 30;

}  // namespace kv::graph
