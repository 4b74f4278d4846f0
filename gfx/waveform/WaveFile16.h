#pragma once
// The canonical 44-byte WAV form that waveform drawing reads: "RIFF" at 0,
// "WAVE" at 8, channels at 22, bits per sample at 34, "data" at 36, the data
// size at 40 and interleaved signed 16-bit little-endian samples from 44.

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::gfx {

struct WaveFile16 {
    static constexpr size_t kHeaderBytes = 44;
    static constexpr int kBitsPerSample = 16;
    static constexpr int kMaxChannels = 2;

    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;  // frames x channels, interleaved

    int16_t sample(int64_t frame, int channel) const { return samples[size_t(frame * channels + channel)]; }

    // Nothing when the file cannot be opened, is not in the canonical form,
    // is not 16-bit mono or stereo, or holds fewer data bytes than its header
    // claims.
    static std::optional<WaveFile16> read(const char* path);
};

}  // namespace kv::gfx
