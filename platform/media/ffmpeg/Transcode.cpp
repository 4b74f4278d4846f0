/*
 * Re-encodes a media file into a new container: pictures are decoded, turned into bottom-up BGR24
 * and handed to a Writer, while 16-bit PCM packets go to it undecoded. Input checks and codec
 * setup come first, because the Writer needs the size, rate and channel count before it can be
 * opened. One loop then reads packets in file order, routes them by stream index and reports
 * progress. At the end the decoder is drained before the Writer is finished, since a finished
 * Writer takes no more frames.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/media/ffmpeg/AvHandles.h"
#include "platform/media/ffmpeg/FileWork.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/media/ffmpeg/Writer.h"

namespace kv::media::ffmpeg {

// Returns Ok only after Finish has succeeded; the failure returns fill error first. An empty
// videoEncoder leaves the picture out, an empty audioEncoder the sound. progress may be null; when
// it returns false inside the loop, the job ends as WrongUse with the text "cancelled".
MediaStatus TranscodeFile(const std::string& input, const TranscodeTarget& target, std::string& error,
                          bool (*progress)(void*, double), void* context) {
    AVFormatContext* rawIn = nullptr;
    int r = avformat_open_input(&rawIn, input.c_str(), nullptr, nullptr);
    if (r < 0) {
        error = "cannot open \"" + input + "\": " + AvError(r);
        return MediaStatus::OpenFailed;
    }
    // avformat_open_input frees its context itself on failure, so ownership is taken only once it
    // has succeeded.
    std::unique_ptr<AVFormatContext, InputClose> in(rawIn);
    if (avformat_find_stream_info(rawIn, nullptr) < 0) {
        error = "the file holds no streams";
        return MediaStatus::OpenFailed;
    }
    // Without a video encoder only the sound is written.
    const bool withPicture = !target.videoEncoder.empty();
    const int videoIndex = av_find_best_stream(rawIn, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (withPicture && videoIndex < 0) {
        error = "the file holds no picture";
        return MediaStatus::OpenFailed;
    }
    const AVStream* inVideo = videoIndex >= 0 ? rawIn->streams[videoIndex] : nullptr;
    std::unique_ptr<AVCodecContext, CodecContextFree> decode;
    if (withPicture) {
        const AVCodec* decoder = avcodec_find_decoder(inVideo->codecpar->codec_id);
        // A missing decoder leaves decode null, and the test below then stops before avcodec_open2
        // is reached.
        decode.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
        if (!decode || avcodec_parameters_to_context(decode.get(), inVideo->codecpar) < 0 ||
            avcodec_open2(decode.get(), decoder, nullptr) < 0) {
            error = "the picture cannot be decoded";
            return MediaStatus::NoEncoder;
        }
    }
    // The sound is taken only as 16-bit PCM, which is what the joining writes.
    int audioIndex = -1;
    const int found = av_find_best_stream(rawIn, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // The exact codec id matters: packets of this codec are plain samples, so the loop can pass
    // their bytes on without a decoder.
    if (found >= 0 && rawIn->streams[found]->codecpar->codec_id == AV_CODEC_ID_PCM_S16LE) audioIndex = found;
    // Missing or other sound fails the job only when no picture is written; beside a picture it is
    // simply left out.
    if (!withPicture && (audioIndex < 0 || target.audioEncoder.empty())) {
        error = "the file holds no 16-bit sound";
        return MediaStatus::OpenFailed;
    }

    OutputSettings settings;
    settings.path = target.path;
    settings.container = target.container;
    VideoSettings video;
    if (withPicture) {
        const AVRational rate = inVideo->avg_frame_rate.num > 0 ? inVideo->avg_frame_rate : inVideo->r_frame_rate;
        video.width = inVideo->codecpar->width;
        video.height = inVideo->codecpar->height;
        // Rounds to whole frames per second: 30000/1001 is 29.97 and gives 30, while 1/3 gives 0
        // and is raised to 1.
        video.fps = rate.den > 0 ? std::max(1, static_cast<int>(av_q2d(rate) + 0.5)) : 25;
        video.encoder = target.videoEncoder;
        video.bitRate = target.videoBitRate;
        settings.video = video;
    }
    if (audioIndex >= 0 && !target.audioEncoder.empty()) {
        const AVCodecParameters* a = rawIn->streams[audioIndex]->codecpar;
        AudioSettings audio;
        audio.sampleRate = a->sample_rate;
        audio.channels = a->ch_layout.nb_channels;
        audio.encoder = target.audioEncoder;
        audio.bitRate = target.audioBitRate;
        settings.audio = audio;
    }
    std::unique_ptr<Writer> out = Writer::Open(settings, error);
    if (!out) return MediaStatus::NoEncoder;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) {
        error = "out of memory";
        return MediaStatus::EncodeFailed;
    }
    std::unique_ptr<SwsContext, SwsFree> scale;
    const int width = video.width, height = video.height, stride = width * 3;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(stride) * height);
    // Stream duration counts in the stream's time base: 172 ticks of 1/25 are 6.88 seconds.
    // Without it the container's duration is used, and a result of 0 or less makes the progress
    // fraction 0.
    const double seconds = inVideo && inVideo->duration > 0 ? inVideo->duration * av_q2d(inVideo->time_base)
                                                            : static_cast<double>(rawIn->duration) / AV_TIME_BASE;
    // Every decoded picture goes to the writer bottom-up.
    auto takeFrames = [&]() -> MediaStatus {
        for (;;) {
            const int got = avcodec_receive_frame(decode.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return MediaStatus::Ok;
            if (got < 0) return MediaStatus::EncodeFailed;
            // release() hands the old context over because sws_getCachedContext either returns it
            // again or frees it; keeping it in scale would free it twice.
            scale.reset(sws_getCachedContext(scale.release(), frame->width, frame->height,
                                             static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGR24,
                                             SWS_BILINEAR, nullptr, nullptr, nullptr));
            if (!scale) return MediaStatus::EncodeFailed;
            // The last row first: the destination starts at its bottom row
            // and steps upwards.
            std::uint8_t* planes[4] = {picture.data() + static_cast<std::ptrdiff_t>(stride) * (height - 1), nullptr,
                                       nullptr, nullptr};
            // For 64x48 the stride is 192: writing starts at byte 9024, the 48th row, and each
            // further row lands 192 bytes lower.
            int strides[4] = {-stride, 0, 0, 0};
            sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
            av_frame_unref(frame.get());
            const MediaStatus s = out->WriteVideoFrame(picture, stride);
            if (s != MediaStatus::Ok) return s;
        }
    };
    for (;;) {
        r = av_read_frame(rawIn, packet.get());
        if (r == AVERROR_EOF) break;
        if (r < 0) {
            error = "reading failed: " + AvError(r);
            return MediaStatus::WriteFailed;
        }
        MediaStatus s = MediaStatus::Ok;
        double at = 0;
        if (withPicture && packet->stream_index == videoIndex) {
            if (packet->pts != AV_NOPTS_VALUE) at = packet->pts * av_q2d(inVideo->time_base);
            // takeFrames empties the decoder after each packet, so the next send is not turned
            // away for unread output.
            if (avcodec_send_packet(decode.get(), packet.get()) < 0) s = MediaStatus::EncodeFailed;
            if (s == MediaStatus::Ok) s = takeFrames();
        } else if (packet->stream_index == audioIndex && settings.audio) {
            const AVStream* a = rawIn->streams[audioIndex];
            if (packet->pts != AV_NOPTS_VALUE) at = packet->pts * av_q2d(a->time_base);
            s = out->WriteAudio(std::span<const std::int16_t>(reinterpret_cast<const std::int16_t*>(packet->data),
                                                              static_cast<std::size_t>(packet->size) / 2));
        }
        av_packet_unref(packet.get());
        if (s != MediaStatus::Ok) {
            error = "encoding failed: " + out->LastError();
            return s;
        }
        if (progress != nullptr && !progress(context, seconds > 0 ? std::min(1.0, at / seconds) : 0)) {
            error = "cancelled";
            return MediaStatus::WrongUse;
        }
    }
    // A null packet tells the decoder that the input is over, and it then gives up the pictures it
    // still holds.
    if (withPicture) avcodec_send_packet(decode.get(), nullptr);
    if ((withPicture && takeFrames() != MediaStatus::Ok) || out->Finish() != MediaStatus::Ok) {
        error = "encoding failed: " + out->LastError();
        return MediaStatus::EncodeFailed;
    }
    if (progress != nullptr) progress(context, 1.0);
    return MediaStatus::Ok;
}

}  // namespace kv::media::ffmpeg
