// Live scratch playback: the scratch player library (libzrk32ha.so, from
// the same folder) driven from the scratch library's cursor readings. Bound
// on first call; without the player every call does nothing.
#pragma once

#include <cstdint>

#define SPINDLL_API __attribute__((visibility("default")))

extern "C" {

// Plays wavePath from startSamples (16-bit sample values) at volume
// 0..32767; flowFactor in thousandths scales the hand's speed.
SPINDLL_API std::int32_t Sinit(const char* wavePath, std::int32_t startSamples, std::int32_t flowFactor,
                               std::int32_t volume);
// The cursor reading in milliseconds of the wave: its change over the time
// since the last call is the speed the sound plays at.
SPINDLL_API std::int32_t Supdate(std::int32_t reading);
SPINDLL_API std::int32_t Sclose();
}
