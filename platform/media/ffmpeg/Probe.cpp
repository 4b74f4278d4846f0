/*
 * Opens a media file, lets FFmpeg examine its streams and copies what it finds into a MediaInfo.
 * Failure to open, to read stream details or to find picture or sound gives an empty result.
 */
#include <algorithm>
#include <memory>

#include "platform/media/ffmpeg/AvHandles.h"
#include "platform/media/ffmpeg/FileWork.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace kv::media::ffmpeg {

std::optional<MediaInfo> ProbeFile(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::unique_ptr<AVFormatContext, InputClose> input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->nb_streams == 0) return std::nullopt;
    MediaInfo info;
    info.container = raw->iformat->name;
    // Container durations count in microseconds; an unknown one leaves 0 for the streams to raise.
    if (raw->duration > 0) info.seconds = static_cast<double>(raw->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* st = raw->streams[i];
        const AVCodecParameters* par = st->codecpar;
        // Subtitles and data streams are skipped, so a file with nothing else ends up empty below.
        if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        StreamInfo s;
        s.video = par->codec_type == AVMEDIA_TYPE_VIDEO;
        s.codec = avcodec_get_name(par->codec_id);
        s.width = par->width;
        s.height = par->height;
        // A zero denominator means no known rate, and fps stays 0.
        if (st->avg_frame_rate.den != 0) s.fps = av_q2d(st->avg_frame_rate);
        s.sampleRate = par->sample_rate;
        s.channels = par->ch_layout.nb_channels;
        // 250 units of 1/25 s make 10 seconds.
        if (st->duration > 0)
            info.seconds = std::max(info.seconds, static_cast<double>(st->duration) * av_q2d(st->time_base));
        info.streams.push_back(std::move(s));
    }
    if (info.streams.empty()) return std::nullopt;
    return info;
}

}  // namespace kv::media::ffmpeg
