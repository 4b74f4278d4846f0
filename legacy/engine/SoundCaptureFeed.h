#pragma once
// The engine's recording input over the sound layer's capture source: the
// source fills a capture ring from its own thread, and the engine's worker
// collects the ring's done blocks in order, a block handed back once it has
// been read to its end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "legacy/engine/CaptureFeed.h"
#include "platform/sound/CaptureRing.h"
#include "platform/sound/CaptureSource.h"

namespace kv::legacy {

class SoundCaptureFeed final : public CaptureFeed {
public:
    explicit SoundCaptureFeed(std::unique_ptr<kv::sound::CaptureSource> source);
    ~SoundCaptureFeed() override;
    SoundCaptureFeed(const SoundCaptureFeed&) = delete;
    SoundCaptureFeed& operator=(const SoundCaptureFeed&) = delete;

    bool Open() override;
    void Start() override;
    void Stop() override;
    void Close() override;
    std::size_t Read(std::span<std::uint8_t> out) override;
    std::uint64_t Position() const override;

private:
    std::unique_ptr<kv::sound::CaptureSource> source_;
    kv::sound::CaptureRing ring_;
    bool running_ = false;
    int slot_ = 0;
    std::size_t offset_ = 0;  // bytes of the current block already read
};

}  // namespace kv::legacy
