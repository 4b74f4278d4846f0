#include "bridge/audio/RenderPlayer.h"

#include <algorithm>
#include <mutex>

RenderPlayer::RenderPlayer(kv::sound::SoundDevice* device, int blockFrames)
    : mix_(std::size_t(std::max(blockFrames, 1))), dac_(device) {
    dac_.SetSampleRate(kSampleRate);
    dac_.SetBufferFrames(blockFrames);
    dac_.SetChannels(kChannels);
    dac_.SetSource(this);
}

RenderPlayer::~RenderPlayer() { dac_.Close(); }

int RenderPlayer::Render(std::int16_t* frames, int frameCount) {
    if (frameCount <= 0) return 0;
    EventLock* lock = lock_.load(std::memory_order_acquire);
    if (lock == nullptr) return RenderBlock(frames, frameCount);
    // The feeder never waits for the owner: while a change holds the lock this
    // block is silence and the chain keeps its place for the next one.
    std::unique_lock guard(*lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        std::fill(frames, frames + std::size_t(frameCount) * kChannels, std::int16_t(0));
        return frameCount;
    }
    return RenderBlock(frames, frameCount);
}

int RenderPlayer::RenderBlock(std::int16_t* frames, int n) {
    // Read under the render lock: the owner may have detached the chain just
    // before this block took it.
    RenderNode* root = root_.load(std::memory_order_acquire);
    if (root == nullptr) return 0;
    // Grows only for a block larger than any before; the DAC's blocks are
    // allocated for at construction.
    if (mix_.size() < std::size_t(n)) mix_.resize(std::size_t(n));
    StereoFrame* mix = mix_.data();
    const double tempo = tempo_.load(std::memory_order_acquire);
    if (context_.tempo != tempo) context_.SetTempo(tempo);
    context_.begin = mix;
    context_.end = mix + n;
    context_.sampleRate = kSampleRate;
    try {
        context_.reset = resetPending_.exchange(false, std::memory_order_acq_rel);
        root->Process(context_);
        context_.reset = false;
        StereoFrame* end = std::clamp(context_.end, mix, mix + n);
        std::fill(end, mix + n, StereoFrame{0.0f, 0.0f});
    } catch (...) {
        context_.reset = false;
        std::fill(mix, mix + n, StereoFrame{0.0f, 0.0f});
    }
    ConvertToPcm16(mix, n, frames);
    return n;
}
