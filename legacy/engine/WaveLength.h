#pragma once
// The length of a WAV file or packed sample in bytes of 44100 Hz 16-bit
// stereo output, from its first bytes and its size; and the min/max overview
// of a file's samples for drawing a waveform.

#include <cstdint>
#include <span>

namespace kv::legacy {

inline constexpr int kLengthProbeBytes = 270;

// probe: the first kLengthProbeBytes of the file; size: the file's size.
// 0 for anything that is neither; a negative length for a RIFF file whose
// samples are not PCM.
std::int32_t WaveLengthFromHeader(std::span<const std::uint8_t> probe, std::int64_t size);

// The length of the file at path, 0 when it cannot be read.
std::int32_t WaveLengthOfFile(const char* path);
// The same for a file stored at offset inside an open descriptor.
std::int32_t WaveLengthInFile(int fd, std::int64_t offset, std::int64_t size);

// Fills out with n (minimum, maximum) pairs of the file's 16-bit values after
// its first 90 bytes; answers 1 when the file cannot be opened or n is not
// positive, else 0. Blocks that hold no value give (0, 0).
std::int32_t WaveOverview(const char* path, std::int32_t n, std::int16_t* out);

}  // namespace kv::legacy
