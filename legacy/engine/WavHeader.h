#pragma once
// The 44-byte header of every WAV file the engine writes: 44100 Hz 16-bit
// PCM, mono or stereo, with the data length the caller gives.

#include <cstdint>
#include <string>

namespace kv::legacy {

inline constexpr int kWavHeaderBytes = 44;

std::string WavHeader(int channels, std::uint32_t dataLength);

}  // namespace kv::legacy
