/*
 * Hands sample blocks from a feeder thread to a device thread without a lock, and picks the device
 * the program plays through. Two counters that only grow, published_ and consumed_, say which
 * blocks are queued, and a count modulo kBlocks gives the slot. The feeder sleeps on wake_, which
 * is bumped when a block is played, when blocks are dropped and when the output stops.
 */
#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SdlSoundDevice.h"

namespace kv::sound {

SoundOutput::SoundOutput(const OutputFormat& format)
    : format_(format),
      blockSamples_(std::size_t(std::max(format.channels, 1)) * std::size_t(std::max(format.blockFrames, 1))),
      blocks_(blockSamples_ * kBlocks, 0) {}

SoundOutput::~SoundOutput() = default;

std::int16_t* SoundOutput::AcquireBlock() {
    for (;;) {
        // wake_ is read before the conditions are checked: a bump that comes between the check and
        // the wait changes the value, so the wait returns at once and no wakeup is lost.
        const std::uint32_t seen = wake_.load(std::memory_order_acquire);
        if (stopped_.load(std::memory_order_acquire)) return nullptr;
        const std::uint64_t published = published_.load(std::memory_order_relaxed);
        // With 5 published and 4 consumed, one block is queued in slot 0 and slot 1 is free to
        // fill.
        if (published - consumed_.load(std::memory_order_acquire) < kBlocks)
            return blocks_.data() + (published % kBlocks) * blockSamples_;
        wake_.wait(seen, std::memory_order_acquire);
    }
}

void SoundOutput::PublishBlock(std::uint64_t era) {
    const std::uint64_t published = published_.load(std::memory_order_relaxed);
    eras_[published % kBlocks] = era;
    published_.store(published + 1, std::memory_order_release);
}

// Only records the limit; the blocks go when the device side next runs DropDiscarded, so consumed_
// keeps a single writer.
void SoundOutput::DiscardBefore(std::uint64_t era) { discardBelow_.store(era, std::memory_order_release); }

bool SoundOutput::DropDiscarded() {
    const std::uint64_t below = discardBelow_.load(std::memory_order_acquire);
    const std::uint64_t published = published_.load(std::memory_order_acquire);
    std::uint64_t consumed = consumed_.load(std::memory_order_relaxed);
    // The era is read only once the counters show a published block; before that the feeder may
    // still be writing it.
    if (published == consumed || eras_[consumed % kBlocks] >= below) return published != consumed;
    // By era, not by what was handed over when the owner asked: a block the
    // feeder was filling then arrives later and still goes.
    while (consumed != published && eras_[consumed % kBlocks] < below) ++consumed;
    // The dropped block may have been partly played, and the next one has to start at its first
    // frame.
    readFrame_ = 0;
    consumed_.store(consumed, std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
    return consumed != published;
}

// A request may cross blocks: with 300 frames left in one and 1024 asked for, 300 come from it and
// 724 from the next, or from silence that counts as underrun if none is ready.
int SoundOutput::Consume(std::int16_t* out, int frames) {
    const int channels = std::max(format_.channels, 1);
    const int blockFrames = std::max(format_.blockFrames, 1);
    int fromBlocks = 0;
    while (frames > 0) {
        if (!DropDiscarded()) {
            std::memset(out, 0, std::size_t(frames) * std::size_t(channels) * sizeof(std::int16_t));
            underrunFrames_.fetch_add(std::uint64_t(frames), std::memory_order_relaxed);
            break;
        }
        const std::uint64_t consumed = consumed_.load(std::memory_order_relaxed);
        const int n = std::min(frames, blockFrames - readFrame_);
        const std::int16_t* block = blocks_.data() + (consumed % kBlocks) * blockSamples_;
        std::memcpy(out, block + std::size_t(readFrame_) * std::size_t(channels),
                    std::size_t(n) * std::size_t(channels) * sizeof(std::int16_t));
        out += std::size_t(n) * std::size_t(channels);
        frames -= n;
        fromBlocks += n;
        readFrame_ += n;
        if (readFrame_ == blockFrames) {
            readFrame_ = 0;
            // Advanced only after the copy, since this store lets the feeder overwrite the slot.
            consumed_.store(consumed + 1, std::memory_order_release);
            wake_.fetch_add(1, std::memory_order_release);
            wake_.notify_one();
        }
    }
    return fromBlocks;
}

// Sets the flag before the bump, so a feeder woken by it finds the output stopped and gets null.
// Queued blocks and the read position stay, and a later Play resumes from them unless
// DiscardBefore rules them out.
void SoundOutput::MarkStopped() {
    stopped_.store(true, std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_all();
}

void SoundOutput::MarkPlaying() { stopped_.store(false, std::memory_order_release); }

SoundDevice& DefaultSoundDevice() {
    // Never destroyed: joining the real-time clock or shutting SDL audio down
    // from an exit-time destructor (or while a library is unloaded) can hang,
    // and outputs of static owners may still unregister late.
    static SoundDevice* const device = []() -> SoundDevice* {
        const char* choice = std::getenv("KV_SOUND_DEVICE");
        // Any value other than "null" tries SDL first, just as an unset variable does.
        if (choice == nullptr || std::string_view(choice) != "null") {
            if (auto sdl = SdlSoundDevice::TryOpen()) return sdl.release();
        }
        const char* levels = std::getenv("KV_SOUND_LEVELS");
        return new NullSoundDevice(NullSoundDevice::Clocking::RealTime, levels != nullptr ? levels : "");
    }();
    return *device;
}

}  // namespace kv::sound
