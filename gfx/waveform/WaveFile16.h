#pragma once
// The canonical 44-byte WAV form that waveform drawing reads: "RIFF" at 0,
// "WAVE" at 8, channels at 22, bits per sample at 34, "data" at 36, the data
// size at 40 and interleaved signed 16-bit little-endian samples from 44.
// A file is read in place through a mapping (the shared WAV reader); a wave
// built in memory keeps its samples in `samples`.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/WavFile.h"

namespace kv::gfx {

struct WaveFile16 {
    static constexpr size_t kHeaderBytes = 44;
    static constexpr int kBitsPerSample = 16;
    static constexpr int kMaxChannels = 2;
    // Longest data drawn: 1 GiB (drawing reads every sample). A longer file
    // is refused with a message on the error output.
    static constexpr uint64_t kMaxDataBytes = uint64_t{1} << 30;

    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;  // frames x channels, interleaved, when built in memory
    kv::MappedWav file;            // the samples of a file that was read

    kv::Pcm16Ptr data() const { return file.IsOpen() ? file.Samples() : kv::Pcm16Ptr(samples.data()); }
    int16_t Sample(int64_t frame, int channel) const { return data()[frame * channels + channel]; }

    // Nothing when the file cannot be opened, is not in the canonical form,
    // is not 16-bit PCM mono or stereo, holds fewer data bytes than its header
    // claims, or more than the limit.
    static std::optional<WaveFile16> Read(const char* path);
};

}  // namespace kv::gfx
