#pragma once
// The FFmpeg media writer behind MediaWriter (see platform/media/MediaWriter.h
// for what it writes and how it counts time), and the look-ups of encoders
// and containers.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/media/MediaBackend.h"
#include "platform/media/MediaWriter.h"

namespace kv::media::ffmpeg {

class Writer final : public WriterPort {
public:
    static std::unique_ptr<Writer> Open(const OutputSettings& settings, std::string& error);
    ~Writer() override;

    MediaStatus WriteVideoFrame(std::span<const std::uint8_t> bgrBottomUp, int stride) override;
    MediaStatus WriteAudio(std::span<const std::int16_t> interleaved) override;
    MediaStatus Finish() override;
    std::int64_t FramesWritten() const override;
    std::int64_t SamplesWritten() const override;
    int EncodedWidth() const override;
    int EncodedHeight() const override;
    const std::string& LastError() const override;

    struct State;

private:
    explicit Writer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

bool HasEncoder(const std::string& name);
bool HasContainer(const std::string& name);

}  // namespace kv::media::ffmpeg
