#pragma once
// A media file written from pictures and PCM: one optional video stream fed
// with bottom-up BGR24 pictures, one optional audio stream fed with
// interleaved 16-bit samples, each encoded by an FFmpeg encoder named at run
// time and muxed into the container the settings or the file name choose.
// Time stamps come from the counts written (frames at the frame rate, samples
// at the sample rate), never from a clock, so a slow render still gives a
// file of the right length.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kv::media {

struct VideoSettings {
    int width = 320;
    int height = 240;
    int fps = 25;
    // The FFmpeg encoder's name ("mjpeg", "cinepak", "rawvideo" ...).
    std::string encoder = "mjpeg";
    // Bits per second; 0 leaves the encoder's own choice.
    std::int64_t bitRate = 0;
};

struct AudioSettings {
    // What the caller hands in; the encoder may run at another rate (Opus at
    // 48 kHz), resampled on the way.
    int sampleRate = 44100;
    int channels = 2;
    std::string encoder = "pcm_s16le";
    std::int64_t bitRate = 0;
};

struct OutputSettings {
    std::string path;
    // The muxer's name ("avi", "mp4", "ogg" ...); empty: chosen from the
    // file name's extension.
    std::string container;
    std::optional<VideoSettings> video;
    std::optional<AudioSettings> audio;
};

enum class MediaStatus {
    Ok,
    NoEncoder,    // the encoder or the container is not in this FFmpeg
    BadSettings,  // a size, rate or channel count the encoder refuses
    OpenFailed,   // the file could not be created
    EncodeFailed,
    WriteFailed,
    WrongUse,  // no such stream, a picture of the wrong size, after Finish
};

class MediaWriter {
public:
    // Creates the file and writes its header; nullptr with the reason in
    // error when anything is refused. The file is created only once every
    // stream is accepted; a header that cannot be written may leave it
    // behind, for the caller (who writes to a temporary) to remove.
    static std::unique_ptr<MediaWriter> Open(const OutputSettings& settings, std::string& error);
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // One picture of the video size, its last row first; rows are stride
    // bytes apart (at least width * 3).
    MediaStatus WriteVideoFrame(std::span<const std::uint8_t> bgrBottomUp, int stride);
    // Interleaved samples in the audio settings' channels; any count.
    MediaStatus WriteAudio(std::span<const std::int16_t> interleaved);
    // Drains the encoders and writes the trailer. A writer destroyed without
    // Finish leaves an unfinished file for the caller to remove.
    MediaStatus Finish();

    std::int64_t FramesWritten() const;
    // Sample frames (one per channel) handed in so far.
    std::int64_t SamplesWritten() const;
    // The size the encoder works at: the picture's, rounded up to even where
    // the encoder's pixel format halves the colour planes.
    int EncodedWidth() const;
    int EncodedHeight() const;
    const std::string& LastError() const;

    struct State;

private:
    explicit MediaWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// True when this FFmpeg has an encoder of that name.
bool HasEncoder(const std::string& name);
// True when this FFmpeg has a muxer of that name.
bool HasContainer(const std::string& name);

}  // namespace kv::media
