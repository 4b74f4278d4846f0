#include "bridge/dac/DAC.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/sound/SoundOutput.h"

DAC::DAC(kv::sound::SoundDevice* device) : device_(device != nullptr ? device : &kv::sound::DefaultSoundDevice()) {}

DAC::~DAC() {
    enabled_.store(false, std::memory_order_release);
    Close();
}

void DAC::SetChannels(int channels) {
    KV_ASSERT_THREAD(owner_);
    Close();
    channels_ = channels;
}

void DAC::SetSampleRate(int rate) {
    KV_ASSERT_THREAD(owner_);
    Close();
    sampleRate_ = rate;
}

void DAC::SetBufferFrames(int frames) {
    KV_ASSERT_THREAD(owner_);
    Close();
    bufferFrames_ = frames;
}

void DAC::Start() {
    KV_ASSERT_THREAD(owner_);
    if (playing_) {
        // Paused, the output has been playing silence: what is queued of it
        // is dropped, so the source sounds within one device read rather than
        // after the two blocks already handed over.
        if (!enabled_.load(std::memory_order_acquire) && output_) output_->DiscardQueued();
        enabled_.store(true, std::memory_order_release);
        return;
    }
    // Enabled before the feeder starts, so that its first blocks already come
    // from the source rather than being silence.
    enabled_.store(true, std::memory_order_release);
    try {
        Open();
    } catch (...) {
        enabled_.store(false, std::memory_order_release);
        throw;
    }
}

void DAC::Pause() {
    KV_ASSERT_THREAD(owner_);
    std::lock_guard lock(fillMutex_);
    enabled_.store(false, std::memory_order_release);
}

void DAC::FillBuffer(std::int16_t*, int) { throw "DAC::FillBuffer - not overloaded"; }

void DAC::Open() {
    Close();
    auto output = device_->CreateOutput(kv::sound::OutputFormat{channels_, sampleRate_, bufferFrames_});
    if (!output) throw "DAC - CreateSoundBuffer";
    try {
        feeder_ = std::thread(&DAC::Feed, this, output.get());
    } catch (const std::system_error&) {
        throw "DAC - Creating Thread";
    }
    output_ = std::move(output);
    output_->Play();
    playing_ = true;
}

void DAC::Close() {
    KV_ASSERT_THREAD(owner_);
    if (output_) output_->Stop();
    // No time limit: the output's Stop wakes the feeder, and nothing is freed
    // while it may still write into a block.
    if (feeder_.joinable()) feeder_.join();
    playing_ = false;
    output_.reset();
}

void DAC::Feed(kv::sound::SoundOutput* output) {
    device_->RaiseFeederPriority();
    const int frames = output->Format().blockFrames;
    const int channels = output->Format().channels;
    while (std::int16_t* half = output->AcquireBlock()) {
        FillHalf(half, frames, channels);
        output->PublishBlock();
    }
}

int DAC::FillHalf(std::int16_t* half, int frames, int channels) {
    const std::size_t samples = std::size_t(frames) * std::size_t(channels);
    // The feeder never waits for the owner's thread: while Pause holds the
    // lock this block is silence, as it would be once the pause has landed.
    std::unique_lock lock(fillMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::fill(half, half + samples, std::int16_t(0));
        return 0;
    }
    SoundSource* source = source_.load(std::memory_order_acquire);
    if (source != nullptr) {
        int count = 0;
        if (enabled_.load(std::memory_order_acquire)) {
            try {
                count = source->Render(half, frames);
            } catch (...) {
                // A failing source stays off until the next Start.
                enabled_.store(false, std::memory_order_release);
                count = 0;
            }
        }
        count = std::clamp(count, 0, frames);
        std::fill(half + std::size_t(count) * std::size_t(channels), half + samples, std::int16_t(0));
        return count;
    }
    if (enabled_.load(std::memory_order_acquire)) {
        try {
            FillBuffer(half, frames);
            return frames;
        } catch (...) {
        }
    }
    std::fill(half, half + samples, std::int16_t(0));
    return 0;
}
