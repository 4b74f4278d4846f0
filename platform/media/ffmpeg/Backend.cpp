// The table libkv_media_ffmpeg.so hands kv_media when it is loaded.
#include "platform/media/MediaBackend.h"
#include "platform/media/ffmpeg/FileWork.h"
#include "platform/media/ffmpeg/Writer.h"

namespace kv::media::ffmpeg {
namespace {

std::unique_ptr<WriterPort> OpenWriter(const OutputSettings& settings, std::string& error) {
    return Writer::Open(settings, error);
}

constexpr Backend kBackend = {OpenWriter, HasEncoder, HasContainer, ProbeFile, InterleaveFiles, TranscodeFile};

}  // namespace
}  // namespace kv::media::ffmpeg

const kv::media::Backend* KvMediaBackend() { return &kv::media::ffmpeg::kBackend; }
