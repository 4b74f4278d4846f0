#pragma once
// The FFmpeg work on whole files behind ProbeFile, InterleaveFiles and
// TranscodeFile (platform/media/MediaProbe.h, Interleave.h, Transcode.h say
// what each does).
#include <optional>
#include <string>

#include "platform/media/Interleave.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Transcode.h"

namespace kv::media::ffmpeg {

std::optional<MediaInfo> ProbeFile(const std::string& path);
MediaStatus InterleaveFiles(const InterleaveInput& input, const std::string& output, const std::string& container,
                            std::string& error, bool (*progress)(void* context, double done), void* context);
MediaStatus TranscodeFile(const std::string& input, const TranscodeTarget& target, std::string& error,
                          bool (*progress)(void* context, double done), void* context);

}  // namespace kv::media::ffmpeg
