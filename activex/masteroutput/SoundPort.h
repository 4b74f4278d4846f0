#pragma once
// The output port over the program's sound device: a feeder thread fills the
// device's blocks from the staging ring, resampled by the rack's resampler
// from the pitch's rate to the device's 44100 Hz, and counts the ring bytes
// it has used as the play position. Before the start, and when the ring runs
// dry, it plays silence and the position stands.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "activex/masteroutput/OutputPort.h"
#include "effects/effectbay/PitchResampler.h"
#include "platform/sound/SoundOutput.h"

namespace kv::masteroutput {

class SoundPort : public OutputPort {
public:
    // Frames in each of the device's two blocks (20 ms).
    static constexpr int kBlockFrames = 882;

    explicit SoundPort(kv::sound::SoundDevice& device);
    ~SoundPort() override;

    bool Open(const std::uint8_t* ring, std::uint32_t size) override;
    void SetPitch(std::int16_t promille) override;
    void Start() override;
    void Publish(std::uint64_t written) override;
    std::uint64_t Position() override;
    void Close() override;

private:
    void Feed();
    void FillBlock(std::int16_t* block, int frames);

    kv::sound::SoundDevice& device_;
    std::unique_ptr<kv::sound::SoundOutput> output_;
    std::thread feeder_;
    const std::uint8_t* ring_ = nullptr;
    std::uint32_t size_ = 0;
    std::atomic<std::int16_t> pitch_{500};
    std::atomic<bool> streaming_{false};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> position_{0};
    // Feeder thread only: resampled frames not yet played, and scratch.
    kv::rack::PitchResampler resampler_;
    std::vector<std::int16_t> carry_;
    std::vector<std::int16_t> chunkIn_;
    std::vector<std::int16_t> chunkOut_;
};

}  // namespace kv::masteroutput
