#pragma once
// A finished video file (picture and, when it has one, 16-bit PCM sound)
// encoded again into another container and encoders: the picture decoded
// frame by frame into bottom-up BGR24 and the sound as it is, both handed to
// a MediaWriter, so the result keeps the source's frame count and length.
#include <string>

#include "platform/media/MediaWriter.h"

namespace kv::media {

struct TranscodeTarget {
    std::string path;
    std::string container;     // the muxer ("mp4", "webm", "avi", "asf")
    std::string videoEncoder;  // FFmpeg encoder names
    std::string audioEncoder;  // empty: the picture alone
    std::int64_t videoBitRate = 0, audioBitRate = 0;
};

// Progress gets the part done, 0..1, and ends the work when it answers false
// (the result is then WrongUse, the file unfinished for the caller to
// remove). Ok, or the failure with its reason in error.
MediaStatus TranscodeFile(const std::string& input, const TranscodeTarget& target, std::string& error,
                          bool (*progress)(void* context, double done) = nullptr, void* context = nullptr);

}  // namespace kv::media
