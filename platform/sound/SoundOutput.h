#pragma once
// The sound output layer: a device plays 16-bit interleaved frames out of two
// blocks that a feeder thread of the caller keeps filled. The feeder waits for
// a block the device has finished with, fills it and hands it back; the device
// never reads a block while it is being filled and plays silence when the
// feeder is late, so stale or half-written data never reaches the speaker.
//
// Threads: AcquireBlock/PublishBlock belong to the one feeder thread; Play and
// Stop to the owner's thread; the device consumes on a thread of its own.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::sound {

struct OutputFormat {
    int channels = 2;
    int sampleRate = 44100;
    int blockFrames = 2048;  // frames in one of the two blocks
};

class SoundOutput {
public:
    static constexpr int kBlocks = 2;

    explicit SoundOutput(const OutputFormat& format);
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    virtual ~SoundOutput();

    const OutputFormat& Format() const { return format_; }
    std::size_t BlockSamples() const { return blockSamples_; }

    // Feeder side. Waits until a block is free and returns it for filling
    // (BlockSamples() samples), or nullptr once Stop has been called.
    std::int16_t* AcquireBlock();
    // Hands the block returned by the last AcquireBlock to the device. era:
    // the owner's count of discards (DiscardBefore) that the block's content
    // was decided under; a feeder whose owner never discards leaves it 0.
    void PublishBlock(std::uint64_t era = 0);

    // Owner side. Stop also wakes a feeder waiting in AcquireBlock; after Stop
    // the device reads no more blocks.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    bool IsStopped() const { return stopped_.load(std::memory_order_acquire); }
    // Owner side: no block handed over with an era below this one is played,
    // neither those queued now (the rest of the one playing included) nor one
    // the feeder hands over later. The device drops them at its next read and
    // the feeder fills afresh at once. A feeder that only wrote silence while
    // nothing was asked of it thus starts to sound within a device read, not
    // after two blocks, even when it was in the middle of a block of silence
    // when the owner moved on. Eras never go down.
    void DiscardBefore(std::uint64_t era);

    // Frames the device had to play as silence because no block was ready.
    std::uint64_t UnderrunFrames() const { return underrunFrames_.load(std::memory_order_relaxed); }

protected:
    // Device side: copies the next frames out of published blocks and fills
    // with silence where none is ready. Returns the frames that came from blocks.
    int Consume(std::int16_t* out, int frames);
    // Device side: drops the ready blocks DiscardBefore asked to drop and
    // answers whether a block to play is ready (Consume does so before each
    // block; a device that waits for a ready block waits on this answer).
    bool DropDiscarded();
    void MarkStopped();
    void MarkPlaying();

private:
    OutputFormat format_;
    std::size_t blockSamples_;
    std::vector<std::int16_t> blocks_;
    // Blocks handed over and blocks played, counted from the start; the
    // difference (0 to kBlocks) is what is queued for the device.
    std::atomic<std::uint64_t> published_{0};
    std::atomic<std::uint64_t> consumed_{0};
    // Bumped whenever the feeder may have something to do (a block freed, a stop).
    std::atomic<std::uint32_t> wake_{0};
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint64_t> underrunFrames_{0};
    // The era each block was handed over with: written by the feeder before
    // it publishes the block, read by the device only after it saw it published.
    std::array<std::uint64_t, kBlocks> eras_{};
    // Blocks of an era below this one are dropped, whenever they arrive.
    std::atomic<std::uint64_t> discardBelow_{0};
    int readFrame_ = 0;  // device thread only
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual std::string Name() const = 0;
    // A stopped output for the format, or nullptr when the device refuses it.
    virtual std::unique_ptr<SoundOutput> CreateOutput(const OutputFormat& format) = 0;
    // Called on a feeder thread at its start, so that it keeps up with the device.
    virtual void RaiseFeederPriority() {}
};

// The device the program plays through: the null device when KV_SOUND_DEVICE
// is "null", else SDL audio when a device opens, else the null device running
// in real time. Never fails for want of a sound card. The null device keeps
// a level log in the file KV_SOUND_LEVELS names, when it names one.
SoundDevice& DefaultSoundDevice();

}  // namespace kv::sound
