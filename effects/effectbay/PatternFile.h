#pragma once
// The master reverb's pattern file: the reverb network's constant tables as
// white-space separated text (prime count and primes, matrix count and
// matrices, then named rooms until the end).
#include <iosfwd>
#include <string>

#include "effects/dsp/ReverbTables.h"

namespace kv::rack {

// Limits on what a file may ask for before anything is sized from it.
inline constexpr std::int64_t kMaxPrimes = 1000000;
inline constexpr std::int32_t kMaxPrimeValue = 1 << 20;
inline constexpr std::int64_t kMaxMatrices = 64;
inline constexpr std::int64_t kMaxWalls = 256;
inline constexpr std::size_t kMaxRooms = 4096;

// Reads the tables; numbers that cannot be read count as 0. Returns false
// (with a reason) when the stream is failed at the start, when a count is out
// of its limits, when a prime is below 1 or above kMaxPrimeValue, when a
// matrix does not have the size of its network, or when a value is not finite.
bool ReadPattern(std::istream& in, dsp::ReverbTables& tables, std::string* why = nullptr);

// Whether the tables can make the networks the rack uses: the default room and
// the rooms of every colour preset (past the end: the last room) need two
// walls, the default network size needs its matrix and enough primes.
bool PatternUsable(const dsp::ReverbTables& tables, std::string* why = nullptr);

}  // namespace kv::rack
