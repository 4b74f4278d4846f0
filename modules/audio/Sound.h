#pragma once
// A decoded sound: interleaved stereo float frames at 44100 Hz, full scale
// +-1.0, with a few silent guard frames behind the end so that interpolating
// readers never test for the last frame. Immutable once built; the audio
// thread reads it through a snapshot that keeps it alive.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/WavFile.h"

namespace kv::audio {

class Sound {
public:
    static constexpr int kGuardFrames = 4;

    // From 16-bit samples, mono (one channel) or interleaved stereo.
    static std::shared_ptr<const Sound> FromPcm16(std::span<const std::int16_t> samples, int channels);
    // From frames of 16-bit samples at any address (a mapped file's data).
    static std::shared_ptr<const Sound> FromPcm16(kv::Pcm16Ptr samples, std::size_t frames, int channels);
    // From two mono channels (the right may be empty: mono).
    static std::shared_ptr<const Sound> FromChannels(std::span<const std::int16_t> left,
                                                     std::span<const std::int16_t> right);

    std::int64_t Frames() const { return frames_; }
    // Frame i is data[2i], data[2i+1]; valid for i < Frames() + kGuardFrames.
    const float* Data() const { return data_.data(); }
    // The same sound played backwards.
    std::shared_ptr<const Sound> Reversed() const;

private:
    std::int64_t frames_ = 0;
    std::vector<float> data_;
};

// A 16-bit PCM WAV file (mono or stereo, any header layout that walks as
// RIFF), read through a mapping. Other rates are played as if they were 44100
// Hz. Null when the file cannot be read as such or holds more than an hour of
// sound (said on the error output).
std::shared_ptr<const Sound> LoadWavSound(const std::string& path);

// One packed sample from an archive block: the left chunk (and the right one
// when rightLength is not 0) read from the file at the given offsets and
// decoded; at most maxFrames frames when maxFrames > 0. Null on any fault.
std::shared_ptr<const Sound> LoadPackedSound(const std::string& path, std::int64_t leftOffset, std::int64_t leftLength,
                                             std::int64_t rightOffset, std::int64_t rightLength,
                                             std::int64_t maxFrames);

// Writes 16-bit stereo 44100 Hz frames as a WAV file (the shared writer):
// into a temporary file beside the target, synced and renamed over it once
// complete. Open, Write and Close answer false on failure.
class WavWriter : public kv::WavWriter {
public:
    explicit WavWriter(std::string path) : kv::WavWriter(std::move(path), 2, 44100) {}
};

// Float frames to 16-bit with rounding and clipping.
void FloatToPcm16(const float* in, std::int16_t* out, std::size_t samples);

}  // namespace kv::audio
