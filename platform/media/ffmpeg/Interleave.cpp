/*
 * Copies the picture packets of one video file into a new container and adds raw PCM beside them,
 * with no decoding or encoding. Both files are opened and the two output streams described before
 * the header is written. One loop then reads the video, and after each picture packet it writes
 * the sound due by that time; the rest of the sound and the trailer follow. A single packet serves
 * reading and both kinds of writing, which works because av_interleaved_write_frame takes over its
 * contents and leaves it blank. Early returns close and free through the owning handles, but leave
 * a partial output file behind.
 */
#include <algorithm>
#include <memory>

#include "platform/media/ffmpeg/AvHandles.h"
#include "platform/media/ffmpeg/FileWork.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace kv::media::ffmpeg {

MediaStatus InterleaveFiles(const InterleaveInput& input, const std::string& output, const std::string& container,
                            std::string& error, bool (*progress)(void*, double), void* context) {
    // The sound must hold whole frames: five samples in two channels are refused. Empty sound
    // passes and gives an audio stream without packets. The lower limit on the rate also keeps the
    // chunk size below from becoming zero.
    if (input.channels < 1 || input.channels > 8 || input.sampleRate < 1000 ||
        input.pcm.size() % static_cast<std::size_t>(input.channels) != 0) {
        error = "sound format out of range";
        return MediaStatus::BadSettings;
    }
    AVFormatContext* rawIn = nullptr;
    int r = avformat_open_input(&rawIn, input.videoPath.c_str(), nullptr, nullptr);
    if (r < 0) {
        error = "cannot open the video \"" + input.videoPath + "\": " + AvError(r);
        return MediaStatus::OpenFailed;
    }
    // Owned only from here, because a failed avformat_open_input frees the context itself.
    std::unique_ptr<AVFormatContext, InputClose> in(rawIn);
    if (avformat_find_stream_info(rawIn, nullptr) < 0) {
        error = "the video file holds no streams";
        return MediaStatus::OpenFailed;
    }
    const int videoIndex = av_find_best_stream(rawIn, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        error = "the video file holds no picture";
        return MediaStatus::OpenFailed;
    }
    const AVStream* inVideo = rawIn->streams[videoIndex];

    AVFormatContext* rawOut = nullptr;
    r = avformat_alloc_output_context2(&rawOut, nullptr, container.empty() ? "avi" : container.c_str(), output.c_str());
    if (r < 0 || rawOut == nullptr) {
        error = "no container \"" + container + "\"";
        return MediaStatus::NoEncoder;
    }
    std::unique_ptr<AVFormatContext, OutputFree> out(rawOut);
    AVStream* video = avformat_new_stream(rawOut, nullptr);
    AVStream* audio = avformat_new_stream(rawOut, nullptr);
    if (video == nullptr || audio == nullptr || avcodec_parameters_copy(video->codecpar, inVideo->codecpar) < 0) {
        error = "out of memory";
        return MediaStatus::EncodeFailed;
    }
    // The tag belongs to the source container and may mean nothing in the new one; zero lets the
    // muxer choose its own.
    video->codecpar->codec_tag = 0;
    video->time_base = inVideo->time_base;
    video->avg_frame_rate = inVideo->avg_frame_rate;
    video->r_frame_rate = inVideo->r_frame_rate;
    AVCodecParameters* a = audio->codecpar;
    a->codec_type = AVMEDIA_TYPE_AUDIO;
    a->codec_id = AV_CODEC_ID_PCM_S16LE;
    a->sample_rate = input.sampleRate;
    av_channel_layout_default(&a->ch_layout, input.channels);
    a->format = AV_SAMPLE_FMT_S16;
    a->bits_per_coded_sample = 16;
    // Bytes in one frame over all channels, 4 for stereo; the bit rate at 44100 Hz is then 44100 *
    // 16 * 2 = 1411200.
    a->block_align = 2 * input.channels;
    a->bit_rate = static_cast<std::int64_t>(input.sampleRate) * 16 * input.channels;
    audio->time_base = AVRational{1, input.sampleRate};

    r = avio_open(&rawOut->pb, output.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        error = "cannot create \"" + output + "\": " + AvError(r);
        // Makes sure OutputFree finds no open file to close.
        rawOut->pb = nullptr;
        return MediaStatus::OpenFailed;
    }
    // The muxer may replace the stream time bases here, so the video packets are rescaled to
    // video->time_base as it stands afterwards.
    r = avformat_write_header(rawOut, nullptr);
    if (r < 0) {
        error = "the container refused the streams: " + AvError(r);
        return MediaStatus::WriteFailed;
    }

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        error = "out of memory";
        return MediaStatus::EncodeFailed;
    }
    const std::size_t totalFrames = input.pcm.size() / input.channels;
    // 4410 frames at 44100 Hz.
    const std::size_t chunk = static_cast<std::size_t>(input.sampleRate) / 10;
    std::size_t audioDone = 0;
    // Sound up to the given time in seconds, in chunks of a tenth of a second.
    auto writeAudioUntil = [&](double seconds) -> MediaStatus {
        // The comparison includes equality, so a picture at time 0 already brings the first chunk.
        // At 44100 Hz a picture at 0.04 s then adds nothing, as the sound has reached 0.1 s; one
        // at 0.12 s adds the second chunk.
        while (audioDone < totalFrames && static_cast<double>(audioDone) / input.sampleRate <= seconds) {
            const std::size_t n = std::min(chunk, totalFrames - audioDone);
            const std::size_t bytes = n * input.channels * 2;
            if (av_new_packet(packet.get(), static_cast<int>(bytes)) < 0) return MediaStatus::EncodeFailed;
            std::copy_n(reinterpret_cast<const std::uint8_t*>(input.pcm.data() + audioDone * input.channels), bytes,
                        packet->data);
            packet->stream_index = audio->index;
            packet->pts = packet->dts = static_cast<std::int64_t>(audioDone);
            packet->duration = static_cast<std::int64_t>(n);
            // Each PCM packet can be played without the ones before it.
            packet->flags |= AV_PKT_FLAG_KEY;
            if (av_interleaved_write_frame(rawOut, packet.get()) < 0) return MediaStatus::WriteFailed;
            audioDone += n;
        }
        return MediaStatus::Ok;
    };
    // An unknown duration is not positive and counts as 0, which leaves the sound's length as the
    // measure for progress.
    const double videoSeconds =
        inVideo->duration > 0 ? static_cast<double>(inVideo->duration) * av_q2d(inVideo->time_base) : 0;
    const double totalSeconds = std::max(videoSeconds, static_cast<double>(totalFrames) / input.sampleRate);
    for (;;) {
        r = av_read_frame(rawIn, packet.get());
        if (r == AVERROR_EOF) break;
        if (r < 0) {
            error = "reading the video failed: " + AvError(r);
            return MediaStatus::WriteFailed;
        }
        // Other streams of the source, its own sound included, are left out. The packet must be
        // released before it is read into again.
        if (packet->stream_index != videoIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        // Taken before the write, which blanks the packet. The decoding time is used because it
        // does not run backwards where pictures are stored out of display order.
        const double at =
            packet->dts != AV_NOPTS_VALUE ? static_cast<double>(packet->dts) * av_q2d(inVideo->time_base) : 0;
        packet->stream_index = video->index;
        // The byte position in the source file does not hold for the output.
        packet->pos = -1;
        av_packet_rescale_ts(packet.get(), inVideo->time_base, video->time_base);
        if (av_interleaved_write_frame(rawOut, packet.get()) < 0) {
            error = "writing failed";
            return MediaStatus::WriteFailed;
        }
        if (writeAudioUntil(at) != MediaStatus::Ok) {
            error = "writing the sound failed";
            return MediaStatus::WriteFailed;
        }
        if (progress != nullptr && !progress(context, totalSeconds > 0 ? std::min(1.0, at / totalSeconds) : 0)) {
            error = "cancelled";
            return MediaStatus::WrongUse;
        }
    }
    // A time beyond any song flushes the sound that outlasts the last picture.
    if (writeAudioUntil(1e300) != MediaStatus::Ok) {
        error = "writing the sound failed";
        return MediaStatus::WriteFailed;
    }
    r = av_write_trailer(rawOut);
    // The error must be read before the close, which sets pb to null. It catches a write that
    // failed earlier without being reported.
    const bool failed = r < 0 || rawOut->pb->error < 0;
    // Closing can fail as well, when the last buffered bytes go out. The null pb also keeps
    // OutputFree from closing twice.
    r = avio_closep(&rawOut->pb);
    if (failed || r < 0) {
        error = "writing the end failed";
        return MediaStatus::WriteFailed;
    }
    // The file is complete, so the answer no longer matters.
    if (progress != nullptr) progress(context, 1.0);
    return MediaStatus::Ok;
}

}  // namespace kv::media::ffmpeg
