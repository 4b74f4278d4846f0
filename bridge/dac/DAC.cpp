#include "bridge/dac/DAC.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/sound/SoundOutput.h"

DAC::DAC(kv::sound::SoundDevice* device) : device_(device != nullptr ? device : &kv::sound::DefaultSoundDevice()) {}

DAC::~DAC() {
    state_.fetch_and(~kEnabled, std::memory_order_acq_rel);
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
        if (IsEnabled()) return;
        // Paused, the output has been playing silence: what is queued of it
        // is dropped, so the source sounds within one device read rather than
        // after the two blocks already handed over. That includes a block the
        // feeder is filling with silence right now and hands over after this:
        // it carries the era before the resume. The enabled bit is clear here
        // and only this thread sets it, so one addition sets it and counts the
        // resume.
        const std::uint64_t state = state_.fetch_add(kOneResume | kEnabled, std::memory_order_acq_rel) + kOneResume;
        if (output_) output_->DiscardBefore(state / kOneResume);
        return;
    }
    // Enabled before the feeder starts, so that its first blocks already come
    // from the source rather than being silence.
    state_.fetch_or(kEnabled, std::memory_order_acq_rel);
    try {
        Open();
    } catch (...) {
        state_.fetch_and(~kEnabled, std::memory_order_acq_rel);
        throw;
    }
}

void DAC::Pause() {
    KV_ASSERT_THREAD(owner_);
    std::lock_guard lock(fillMutex_);
    state_.fetch_and(~kEnabled, std::memory_order_acq_rel);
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
        const std::uint64_t state = FillHalf(half, frames, channels);
        if ((state & kEnabled) == 0) PauseSilenceWritten();
        output->PublishBlock(state / kOneResume);
    }
}

std::uint64_t DAC::FillHalf(std::int16_t* half, int frames, int channels) {
    const std::size_t samples = std::size_t(frames) * std::size_t(channels);
    // The feeder never waits for the owner's thread: while Pause holds the
    // lock this block is silence, as it would be once the pause has landed.
    std::unique_lock lock(fillMutex_, std::try_to_lock);
    // Read once: what the block holds and the era it is handed over with
    // must come from the same moment.
    const std::uint64_t state = state_.load(std::memory_order_acquire);
    if (!lock.owns_lock() || (state & kEnabled) == 0) {
        std::fill(half, half + samples, std::int16_t(0));
        return state & ~kEnabled;
    }
    SoundSource* source = source_.load(std::memory_order_acquire);
    if (source != nullptr) {
        int count = 0;
        try {
            count = source->Render(half, frames);
        } catch (...) {
            // A failing source stays off until the next Start.
            state_.fetch_and(~kEnabled, std::memory_order_acq_rel);
            count = 0;
        }
        count = std::clamp(count, 0, frames);
        std::fill(half + std::size_t(count) * std::size_t(channels), half + samples, std::int16_t(0));
        return state;
    }
    try {
        FillBuffer(half, frames);
        return state;
    } catch (...) {
    }
    std::fill(half, half + samples, std::int16_t(0));
    return state;
}
