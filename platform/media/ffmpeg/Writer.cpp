/*
 * Encodes the caller's pictures and 16-bit sound with FFmpeg and muxes them into one file. Open
 * builds a State, adds the streams, creates the file and writes the header. Pictures are flipped,
 * padded and converted, then encoded one frame per call; sound passes through a resampler into a
 * queue, from which frames of the size the encoder wants are cut. Both paths meet in
 * State::Encode, which stamps the packets and hands them to the muxer. Finish must come last: it
 * drains both paths and writes the trailer.
 */
#include "platform/media/ffmpeg/Writer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/media/ffmpeg/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kv::media::ffmpeg {

namespace {

// Largest picture and channel count we hand an encoder; beyond these a
// setting is a mistake, not a wish.
constexpr int kMaxSide = 8192;
constexpr int kMaxFps = 240;
constexpr int kMaxChannels = 8;
// The chunk fed to encoders that take any count (PCM, FLAC's last frame).
constexpr int kDefaultAudioChunk = 1024;

// The log level is global to the process, so it is set once, however many writers are opened and
// from whichever threads.
void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Expects a positive value and step: 50 with step 4 gives 53 / 4 * 4 = 52, and 48 stays 48.
int RoundUp(int value, int step) { return (value + step - 1) / step * step; }

// The pixel format closest to BGR24 among those the encoder takes; 4:2:0
// first where the encoder offers it, since that is what every player reads.
AVPixelFormat PickPixelFormat(const AVCodec* codec) {
    if (codec->pix_fmts == nullptr) return AV_PIX_FMT_BGR24;
    // The order of the wanted formats decides, not the encoder's list: full-range YUVJ420P wins
    // even where it is listed after YUV420P.
    for (AVPixelFormat wanted : {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}) {
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
            if (*f == wanted) return wanted;
        }
    }
    return avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
}

// The step the picture size must be a multiple of: the colour planes'
// subsampling, and four for the block coders that demand it.
int SizeStep(const AVCodec* codec, AVPixelFormat format, bool vertical) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // 4:2:0 has a shift of 1 both ways, so step 2; 4:2:2 has 0 vertically, so step 1.
    int step = desc == nullptr ? 1 : 1 << (vertical ? desc->log2_chroma_h : desc->log2_chroma_w);
    const std::string_view name = codec->name;
    if (name == "msvideo1" || name == "cinepak") step = std::max(step, 4);
    return step;
}

// 16-bit formats are tried first because the input is 16-bit; the first listed format is taken
// when none of the four is offered. The resampler bridges whatever is chosen.
AVSampleFormat PickSampleFormat(const AVCodec* codec) {
    if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT}) {
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == wanted) return wanted;
        }
    }
    return codec->sample_fmts[0];
}

// The caller's rate when the encoder takes it, else the lowest higher one
// it takes (Opus: 48 kHz), else its highest.
int PickSampleRate(const AVCodec* codec, int wanted) {
    if (codec->supported_samplerates == nullptr) return wanted;
    int higher = 0;
    int highest = 0;
    for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
        if (*r == wanted) return wanted;
        // higher is 0 until a larger rate turns up. For 44100 against 48000, 24000 and 16000 it
        // ends as 48000; for 96000 it stays 0 and the highest, 48000, is returned.
        if (*r > wanted && (higher == 0 || *r < higher)) higher = *r;
        highest = std::max(highest, *r);
    }
    return higher != 0 ? higher : highest;
}

struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// One output stream's encoding side. stream belongs to State::format and is freed with it; frame
// is allocated once and refilled for each picture or chunk.
struct Encoder {
    CodecContextPtr ctx;
    AVStream* stream = nullptr;
    FramePtr frame;
};

}  // namespace

// Everything one Writer works with. video and audio are set only as the last step of AddVideo and
// AddAudio, so a filled one is completely set up.
struct Writer::State {
    std::string path;
    AVFormatContext* format = nullptr;
    bool fileOpen = false;
    bool finished = false;
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    std::string error;

    std::optional<Encoder> video;
    // The caller's picture size; the encoded size, which may be larger, is in the codec context.
    int width = 0;
    int height = 0;
    std::unique_ptr<SwsContext, SwsFree> scaler;
    std::vector<std::uint8_t> padded;  // top-down BGR24 at the encoded size
    // Counts encoded pictures and doubles as the next timestamp, one tick being one frame.
    std::int64_t frames = 0;

    std::optional<Encoder> audio;
    int inChannels = 0;
    // Samples per channel in a full encoder frame.
    int chunk = 0;
    bool smallLastChunk = false;
    std::unique_ptr<SwrContext, SwrFree> resampler;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    // Per-channel counts at different rates: samplesIn at the caller's, audioPts at the encoder's.
    // One second of 44100 Hz fed to a 48000 Hz encoder adds 44100 to the first and about 48000 to
    // the second.
    std::int64_t samplesIn = 0;
    std::int64_t audioPts = 0;

    // Also serves a Writer dropped before Finish: the file is closed without a trailer. Freeing
    // the format context frees its streams.
    ~State() {
        if (format != nullptr) {
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    MediaStatus Fail(MediaStatus status, std::string why) {
        error = std::move(why);
        return status;
    }

    // Sends one frame (nullptr: the end) and writes every packet it gives.
    MediaStatus Encode(Encoder& enc, AVFrame* frame) {
        // A null frame starts the drain, and the loop below then runs to AVERROR_EOF. Otherwise it
        // stops at EAGAIN, leaving the encoder ready for another frame.
        int r = avcodec_send_frame(enc.ctx.get(), frame);
        if (r < 0) return Fail(MediaStatus::EncodeFailed, "encoder refused a frame: " + AvError(r));
        for (;;) {
            r = avcodec_receive_packet(enc.ctx.get(), packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return MediaStatus::Ok;
            if (r < 0) return Fail(MediaStatus::EncodeFailed, "encoding failed: " + AvError(r));
            // The muxer may have changed the stream's time base in the header: tick 5 of 1/25
            // becomes 200 in a stream that counts milliseconds.
            av_packet_rescale_ts(packet.get(), enc.ctx->time_base, enc.stream->time_base);
            packet->stream_index = enc.stream->index;
            // Takes over the packet's data and leaves the packet blank, so it can be reused
            // without an unref.
            r = av_interleaved_write_frame(format, packet.get());
            if (r < 0) return Fail(MediaStatus::WriteFailed, "writing failed: " + AvError(r));
        }
    }

    // The named encoder of the media type, with a fresh context in enc.
    MediaStatus FindEncoder(const std::string& name, AVMediaType type, Encoder& enc, const AVCodec*& codec) {
        codec = avcodec_find_encoder_by_name(name.c_str());
        if (codec == nullptr || codec->type != type)
            return Fail(MediaStatus::NoEncoder, std::string("no ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") +
                                                    " encoder \"" + name + "\"");
        enc.ctx.reset(avcodec_alloc_context3(codec));
        if (!enc.ctx) return Fail(MediaStatus::EncodeFailed, "out of memory");
        return MediaStatus::Ok;
    }

    // Opens the set-up encoder and gives it a stream of the file with the
    // encoder's timing and parameters.
    MediaStatus OpenStream(Encoder& enc, const AVCodec* codec, const std::string& name) {
        AVCodecContext* c = enc.ctx.get();
        // Has to be set before avcodec_open2, which is when the encoder decides where its headers
        // go.
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = avcodec_open2(c, codec, nullptr);
        if (r < 0)
            return Fail(MediaStatus::BadSettings, "encoder \"" + name + "\" refused the settings: " + AvError(r));
        enc.stream = avformat_new_stream(format, nullptr);
        if (enc.stream == nullptr) return Fail(MediaStatus::EncodeFailed, "out of memory");
        // Only a proposal to the muxer; Encode converts to whatever avformat_write_header settles
        // on.
        enc.stream->time_base = c->time_base;
        if (codec->type == AVMEDIA_TYPE_VIDEO) {
            enc.stream->avg_frame_rate = c->framerate;
            enc.stream->r_frame_rate = c->framerate;
            enc.stream->sample_aspect_ratio = c->sample_aspect_ratio;
        }
        r = avcodec_parameters_from_context(enc.stream->codecpar, c);
        if (r < 0) return Fail(MediaStatus::EncodeFailed, "stream parameters: " + AvError(r));
        return MediaStatus::Ok;
    }

    MediaStatus AddVideo(const VideoSettings& s) {
        // The limits also keep the picture's byte count well within an int: 8192 x 8192 x 3 is
        // 201326592.
        if (s.width <= 0 || s.height <= 0 || s.width > kMaxSide || s.height > kMaxSide || s.fps <= 0 || s.fps > kMaxFps)
            return Fail(MediaStatus::BadSettings, "picture size or frame rate out of range");
        Encoder enc;
        const AVCodec* codec = nullptr;
        if (const MediaStatus found = FindEncoder(s.encoder, AVMEDIA_TYPE_VIDEO, enc, codec); found != MediaStatus::Ok)
            return found;
        const AVPixelFormat pixels = PickPixelFormat(codec);
        width = s.width;
        height = s.height;
        AVCodecContext* c = enc.ctx.get();
        // Only the encoder sees the rounded size: with 4:2:0 a 45x33 picture is encoded as 46x34,
        // and WriteVideoFrame fills the extra column and row.
        c->width = RoundUp(s.width, SizeStep(codec, pixels, false));
        c->height = RoundUp(s.height, SizeStep(codec, pixels, true));
        c->pix_fmt = pixels;
        c->time_base = AVRational{1, s.fps};
        c->framerate = AVRational{s.fps, 1};
        c->sample_aspect_ratio = AVRational{1, 1};
        if (s.bitRate > 0) c->bit_rate = s.bitRate;
        // The JPEG family carries full-range colour in its own formats.
        if (pixels == AV_PIX_FMT_YUVJ420P || pixels == AV_PIX_FMT_YUVJ422P || pixels == AV_PIX_FMT_YUVJ444P)
            c->color_range = AVCOL_RANGE_JPEG;
        if (const MediaStatus opened = OpenStream(enc, codec, s.encoder); opened != MediaStatus::Ok) return opened;
        enc.frame.reset(av_frame_alloc());
        if (!enc.frame) return Fail(MediaStatus::EncodeFailed, "out of memory");
        // av_frame_get_buffer sizes the planes from these three fields, so they come first.
        enc.frame->format = pixels;
        enc.frame->width = c->width;
        enc.frame->height = c->height;
        if (av_frame_get_buffer(enc.frame.get(), 0) < 0) return Fail(MediaStatus::EncodeFailed, "out of memory");
        scaler.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height, pixels, SWS_POINT,
                                    nullptr, nullptr, nullptr));
        if (!scaler) return Fail(MediaStatus::BadSettings, "no conversion from BGR24 to the encoder's pixels");
        padded.assign(static_cast<std::size_t>(c->width) * c->height * 3, 0);
        video = std::move(enc);
        return MediaStatus::Ok;
    }

    MediaStatus AddAudio(const AudioSettings& s) {
        if (s.channels < 1 || s.channels > kMaxChannels || s.sampleRate < 1000 || s.sampleRate > 384000)
            return Fail(MediaStatus::BadSettings, "sample rate or channel count out of range");
        Encoder enc;
        const AVCodec* codec = nullptr;
        if (const MediaStatus found = FindEncoder(s.encoder, AVMEDIA_TYPE_AUDIO, enc, codec); found != MediaStatus::Ok)
            return found;
        AVCodecContext* c = enc.ctx.get();
        c->sample_fmt = PickSampleFormat(codec);
        c->sample_rate = PickSampleRate(codec, s.sampleRate);
        av_channel_layout_default(&c->ch_layout, s.channels);
        // One tick per sample, which lets audioPts be a plain sample count.
        c->time_base = AVRational{1, c->sample_rate};
        if (s.bitRate > 0) c->bit_rate = s.bitRate;
        if (const MediaStatus opened = OpenStream(enc, codec, s.encoder); opened != MediaStatus::Ok) return opened;

        // frame_size is filled in by avcodec_open2, so this cannot move above OpenStream. An
        // encoder with no fixed size gets chunks of 1024.
        const bool anyCount = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 || c->frame_size <= 0;
        chunk = anyCount ? kDefaultAudioChunk : c->frame_size;
        smallLastChunk = anyCount || (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
        inChannels = s.channels;

        AVChannelLayout inLayout;
        av_channel_layout_default(&inLayout, s.channels);
        SwrContext* swr = nullptr;
        const int r = swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &inLayout,
                                          AV_SAMPLE_FMT_S16, s.sampleRate, 0, nullptr);
        resampler.reset(swr);
        if (r < 0 || swr_init(swr) < 0) return Fail(MediaStatus::BadSettings, "no conversion to the encoder's samples");
        fifo.reset(av_audio_fifo_alloc(c->sample_fmt, s.channels, chunk * 2));
        enc.frame.reset(av_frame_alloc());
        if (!fifo || !enc.frame) return Fail(MediaStatus::EncodeFailed, "out of memory");
        enc.frame->format = c->sample_fmt;
        enc.frame->sample_rate = c->sample_rate;
        // The buffer is sized for a full chunk; EncodeQueued may lower nb_samples later but never
        // raises it above this.
        enc.frame->nb_samples = chunk;
        if (av_channel_layout_copy(&enc.frame->ch_layout, &c->ch_layout) < 0 ||
            av_frame_get_buffer(enc.frame.get(), 0) < 0)
            return Fail(MediaStatus::EncodeFailed, "out of memory");
        audio = std::move(enc);
        return MediaStatus::Ok;
    }

    // Converts count frames (nullptr: what the resampler still holds) into
    // the queue.
    MediaStatus Queue(const std::uint8_t* in, int count) {
        // An upper bound that includes samples the resampler already holds; 0 means there is
        // nothing to fetch.
        const int room = swr_get_out_samples(resampler.get(), count);
        if (room < 0) return Fail(MediaStatus::EncodeFailed, "resampler failed");
        if (room == 0) return MediaStatus::Ok;
        std::uint8_t** out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, inChannels, room, audio->ctx->sample_fmt, 0) < 0)
            return Fail(MediaStatus::EncodeFailed, "out of memory");
        const std::uint8_t* inPlanes[1] = {in};
        const int got = swr_convert(resampler.get(), out, room, in == nullptr ? nullptr : inPlanes, count);
        int written = got <= 0 ? 0 : av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(out), got);
        // The planes share one block, held by out[0]; it goes first, then the pointer array, and
        // both before the error test.
        av_freep(&out[0]);
        av_freep(&out);
        if (got < 0 || written < got) return Fail(MediaStatus::EncodeFailed, "resampler failed");
        return MediaStatus::Ok;
    }

    // Encodes whole chunks from the queue; at the end also the rest.
    MediaStatus EncodeQueued(bool atEnd) {
        for (;;) {
            const int queued = av_audio_fifo_size(fifo.get());
            // With chunk 1152 and 3000 queued, two frames are encoded and 696 samples wait for
            // more sound or the end.
            if (queued == 0 || (queued < chunk && !atEnd)) return MediaStatus::Ok;
            AVFrame* frame = audio->frame.get();
            // The encoder may still refer to the buffer of the last frame; then a fresh one is
            // taken instead of overwriting it.
            if (av_frame_make_writable(frame) < 0) return Fail(MediaStatus::EncodeFailed, "out of memory");
            const int take = std::min(queued, chunk);
            // 696 samples left at the end go out as a frame of 696 if the encoder allows a short
            // last one, otherwise as 1152 with 456 samples of silence.
            frame->nb_samples = smallLastChunk ? take : chunk;
            if (take < frame->nb_samples)
                av_samples_set_silence(frame->data, take, chunk - take, inChannels, audio->ctx->sample_fmt);
            if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), take) < take)
                return Fail(MediaStatus::EncodeFailed, "queue failed");
            frame->pts = audioPts;
            audioPts += frame->nb_samples;
            if (MediaStatus st = Encode(*audio, frame); st != MediaStatus::Ok) return st;
        }
    }
};

Writer::Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, as unique_ptr needs for deleting it.
Writer::~Writer() = default;

// Returns null with error set on failure, and the State destructor then cleans up. The file is
// created only after the encoders have accepted their settings, so a setting they refuse leaves an
// existing file untouched.
std::unique_ptr<Writer> Writer::Open(const OutputSettings& settings, std::string& error) {
    QuietLibraries();
    auto state = std::make_unique<State>();
    state->path = settings.path;
    if (!settings.video && !settings.audio) {
        error = "neither picture nor sound to write";
        return nullptr;
    }
    // Without a container name FFmpeg picks one from the extension of the path.
    int r = avformat_alloc_output_context2(&state->format, nullptr,
                                           settings.container.empty() ? nullptr : settings.container.c_str(),
                                           settings.path.c_str());
    if (r < 0 || state->format == nullptr) {
        error = "no container for \"" + settings.path + "\"";
        return nullptr;
    }
    if (!state->packet) {
        error = "out of memory";
        return nullptr;
    }
    // Picture before sound: the order of the calls gives the stream order in the file.
    if ((settings.video && state->AddVideo(*settings.video) != MediaStatus::Ok) ||
        (settings.audio && state->AddAudio(*settings.audio) != MediaStatus::Ok)) {
        error = state->error;
        return nullptr;
    }
    if ((state->format->oformat->flags & AVFMT_NOFILE) == 0) {
        r = avio_open(&state->format->pb, settings.path.c_str(), AVIO_FLAG_WRITE);
        if (r < 0) {
            error = "cannot create \"" + settings.path + "\": " + AvError(r);
            return nullptr;
        }
        state->fileOpen = true;
    }
    r = avformat_write_header(state->format, nullptr);
    if (r < 0) {
        error = "the container refused the streams: " + AvError(r);
        return nullptr;
    }
    return std::unique_ptr<Writer>(new Writer(std::move(state)));
}

// Takes one picture of the size given to Open, not the encoded size. Each successful call advances
// time by one frame; there is no timestamp to pass.
MediaStatus Writer::WriteVideoFrame(std::span<const std::uint8_t> bgrBottomUp, int stride) {
    State& s = *state_;
    if (!s.video || s.finished) return s.Fail(MediaStatus::WrongUse, "no video stream open");
    const std::size_t rowBytes = static_cast<std::size_t>(s.width) * 3;
    // The last row needs no padding up to the stride: 64x48 with stride 200 needs 200 * 47 + 192 =
    // 9592 bytes.
    if (stride < 0 || static_cast<std::size_t>(stride) < rowBytes ||
        bgrBottomUp.size() < static_cast<std::size_t>(stride) * (s.height - 1) + rowBytes)
        return s.Fail(MediaStatus::WrongUse, "picture smaller than the video size");
    AVCodecContext* c = s.video->ctx.get();
    const std::size_t paddedRow = static_cast<std::size_t>(c->width) * 3;
    // Turned top-down, with the last column and row repeated into the
    // padding so the encoder sees no hard edge there.
    for (int y = 0; y < c->height; ++y) {
        // For 33 rows encoded as 34: y 0 reads stored row 32, the top; y 32 reads row 0, and y 33
        // is clamped to row 0 again.
        const int from = s.height - 1 - std::min(y, s.height - 1);
        const std::uint8_t* src = bgrBottomUp.data() + static_cast<std::size_t>(from) * stride;
        std::uint8_t* dst = s.padded.data() + static_cast<std::size_t>(y) * paddedRow;
        std::memcpy(dst, src, rowBytes);
        for (std::size_t x = rowBytes; x < paddedRow; x += 3) std::memcpy(dst + x, src + rowBytes - 3, 3);
    }
    AVFrame* frame = s.video->frame.get();
    if (av_frame_make_writable(frame) < 0) return s.Fail(MediaStatus::EncodeFailed, "out of memory");
    const std::uint8_t* planes[1] = {s.padded.data()};
    const int strides[1] = {static_cast<int>(paddedRow)};
    sws_scale(s.scaler.get(), planes, strides, 0, c->height, frame->data, frame->linesize);
    frame->pts = s.frames;
    if (MediaStatus st = s.Encode(*s.video, frame); st != MediaStatus::Ok) return st;
    ++s.frames;
    return MediaStatus::Ok;
}

MediaStatus Writer::WriteAudio(std::span<const std::int16_t> interleaved) {
    State& s = *state_;
    if (!s.audio || s.finished) return s.Fail(MediaStatus::WrongUse, "no audio stream open");
    if (interleaved.size() % static_cast<std::size_t>(s.inChannels) != 0)
        return s.Fail(MediaStatus::WrongUse, "samples not a whole number of frames");
    // In pieces, so one call of any length never needs one huge buffer.
    constexpr std::size_t kPiece = 1 << 15;
    std::size_t done = 0;
    while (done < interleaved.size()) {
        // 302400 stereo frames go in as nine pieces of 32768 and one of 7488.
        const std::size_t frames = std::min(kPiece, (interleaved.size() - done) / s.inChannels);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(interleaved.data() + done);
        if (MediaStatus st = s.Queue(bytes, static_cast<int>(frames)); st != MediaStatus::Ok) return st;
        // Encoding after each piece leaves less than one chunk queued.
        if (MediaStatus st = s.EncodeQueued(false); st != MediaStatus::Ok) return st;
        done += frames * s.inChannels;
        s.samplesIn += static_cast<std::int64_t>(frames);
    }
    return MediaStatus::Ok;
}

MediaStatus Writer::Finish() {
    State& s = *state_;
    if (s.finished) return s.Fail(MediaStatus::WrongUse, "already finished");
    // Set before any work, so a Finish that fails cannot be repeated and no more data is accepted.
    s.finished = true;
    if (s.audio) {
        // The order follows the samples: resampler tail to the queue, the queue's rest to the
        // encoder, then the encoder's held packets to the file.
        if (MediaStatus st = s.Queue(nullptr, 0); st != MediaStatus::Ok) return st;
        if (MediaStatus st = s.EncodeQueued(true); st != MediaStatus::Ok) return st;
        if (MediaStatus st = s.Encode(*s.audio, nullptr); st != MediaStatus::Ok) return st;
    }
    if (s.video) {
        if (MediaStatus st = s.Encode(*s.video, nullptr); st != MediaStatus::Ok) return st;
    }
    // Comes after both drains, as no packet may follow the trailer.
    int r = av_write_trailer(s.format);
    if (r < 0) return s.Fail(MediaStatus::WriteFailed, "writing the end failed: " + AvError(r));
    if (s.fileOpen) {
        // A full disk shows at the last flush; closing reports it.
        const bool failed = s.format->pb->error < 0;
        // avio_closep frees pb, so its error had to be read first.
        r = avio_closep(&s.format->pb);
        s.fileOpen = false;
        if (failed || r < 0) return s.Fail(MediaStatus::WriteFailed, "closing the file failed");
    }
    return MediaStatus::Ok;
}

std::int64_t Writer::FramesWritten() const { return state_->frames; }
std::int64_t Writer::SamplesWritten() const { return state_->samplesIn; }
// Includes the padding; 0 without a picture stream.
int Writer::EncodedWidth() const { return state_->video ? state_->video->ctx->width : 0; }
int Writer::EncodedHeight() const { return state_->video ? state_->video->ctx->height : 0; }
const std::string& Writer::LastError() const { return state_->error; }

// Does not tell picture from sound encoders; Open does, through FindEncoder.
bool HasEncoder(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()) != nullptr; }

bool HasContainer(const std::string& name) { return av_guess_format(name.c_str(), nullptr, nullptr) != nullptr; }

}  // namespace kv::media::ffmpeg
