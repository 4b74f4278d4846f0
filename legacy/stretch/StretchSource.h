#pragma once
// What the time stretcher reads of a source WAV: the header fields and the
// period list stored behind the data, held inside the file's bytes.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

// Period entries the stretcher accepts from a file: 1..1800 samples.
inline constexpr int kMostPeriod = 1800;

struct StretchSource {
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;  // bytes, inside the file
    int channels = 1;
    int bits = 16;
    int rate = 44100;
    bool storedList = false;
    std::vector<std::int16_t> periods;
};

// False for anything but a RIFF PCM header of at least 44 bytes.
bool ReadStretchSource(std::span<const std::uint8_t> file, StretchSource& out);
// ceil(samples / 1000) entries of 1000, the last the remainder.
std::vector<std::int16_t> DefaultPeriods(std::size_t samples);
// A list read from outside: every entry's length 1..1800 and at most one
// entry a sample, else empty.
std::vector<std::int16_t> CheckedPeriods(std::span<const std::uint8_t> bytes, std::size_t samples);

}  // namespace kv::legacy
