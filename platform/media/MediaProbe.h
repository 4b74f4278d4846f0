#pragma once
// What a finished media file holds, read back through the demuxer: the
// check that an export really produced a playable file before it replaces
// the user's old one.
#include <optional>
#include <string>
#include <vector>

namespace kv::media {

struct StreamInfo {
    bool video = false;  // else audio
    std::string codec;   // FFmpeg's codec name ("mjpeg", "pcm_s16le" ...)
    int width = 0;
    int height = 0;
    double fps = 0;
    int sampleRate = 0;
    int channels = 0;
};

struct MediaInfo {
    std::string container;  // the demuxer's name
    double seconds = 0;     // the longest stream's length
    std::vector<StreamInfo> streams;
};

// Empty when the file does not open as media or holds no stream.
std::optional<MediaInfo> ProbeFile(const std::string& path);

}  // namespace kv::media
