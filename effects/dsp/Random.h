#pragma once
// One process-wide generator of integers 0..32767 for every random choice the
// effect processors make (chorus modulators, diffusion rotations and pauses,
// reverb gains). It replaces the C library's rand so that tests can seed it
// and get reproducible sound; nothing in the program seeds it.
#include <cstdint>

namespace kv {

inline constexpr int kRandMax = 32767;

// Next value in 0..kRandMax. Safe to call from any thread.
int Rand();

// Restarts the sequence; 1 is the start-up seed.
void SeedRand(std::uint32_t seed);

}  // namespace kv
