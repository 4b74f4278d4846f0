#pragma once
// The FFmpeg side of the media layer as the rest of it reaches it. FFmpeg and
// the hundred-odd libraries below it (codecs, network, hardware video) live
// in a shared library of their own, libkv_media_ffmpeg.so beside the program,
// that kv_media loads on first use: a process that never writes, reads or
// lists media (a song exported as WAV, the program up to its first frame)
// neither maps nor relocates them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/media/Interleave.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/Transcode.h"

namespace kv::media {

// One open media file of the FFmpeg side; MediaWriter's calls go to it.
class WriterPort {
public:
    WriterPort() = default;
    WriterPort(const WriterPort&) = delete;
    WriterPort& operator=(const WriterPort&) = delete;
    virtual ~WriterPort() = default;
    virtual MediaStatus WriteVideoFrame(std::span<const std::uint8_t> bgrBottomUp, int stride) = 0;
    virtual MediaStatus WriteAudio(std::span<const std::int16_t> interleaved) = 0;
    virtual MediaStatus Finish() = 0;
    virtual std::int64_t FramesWritten() const = 0;
    virtual std::int64_t SamplesWritten() const = 0;
    virtual int EncodedWidth() const = 0;
    virtual int EncodedHeight() const = 0;
    virtual const std::string& LastError() const = 0;
};

// What the library offers, each as the public call of the same name does.
struct Backend {
    std::unique_ptr<WriterPort> (*openWriter)(const OutputSettings& settings, std::string& error);
    bool (*hasEncoder)(const std::string& name);
    bool (*hasContainer)(const std::string& name);
    std::optional<MediaInfo> (*probeFile)(const std::string& path);
    MediaStatus (*interleaveFiles)(const InterleaveInput& input, const std::string& output,
                                   const std::string& container, std::string& error,
                                   bool (*progress)(void* context, double done), void* context);
    MediaStatus (*transcodeFile)(const std::string& input, const TranscodeTarget& target, std::string& error,
                                 bool (*progress)(void* context, double done), void* context);
};

// The library's file, in the program folder (common/SiblingLibrary.h).
inline constexpr const char* kBackendFile = "libkv_media_ffmpeg.so";
inline constexpr const char* kBackendEntry = "KvMediaBackend";

}  // namespace kv::media

extern "C" {
// The library's one export: its table, alive for the life of the process.
const kv::media::Backend* KvMediaBackend();
}
