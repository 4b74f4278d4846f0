#pragma once
// A finished video file joined with the song's sound into one file: the
// video stream is copied as it is (no second encoding), the PCM goes beside
// it as 16-bit little-endian samples, the two interleaved by time.
#include <cstdint>
#include <span>
#include <string>

#include "platform/media/MediaWriter.h"

namespace kv::media {

struct InterleaveInput {
    std::string videoPath;
    std::span<const std::int16_t> pcm;  // interleaved
    int sampleRate = 44100;
    int channels = 2;
};

// Writes output (muxer container, "avi" when empty). Progress is called
// with the part done, 0..1, and ends the work when it answers false (the
// result is then WrongUse). Ok, or the failure with its reason in error.
MediaStatus InterleaveFiles(const InterleaveInput& input, const std::string& output, const std::string& container,
                            std::string& error, bool (*progress)(void* context, double done) = nullptr,
                            void* context = nullptr);

}  // namespace kv::media
