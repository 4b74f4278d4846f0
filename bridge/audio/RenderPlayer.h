#pragma once
// The sound source of a DAC: each time the feeder asks for frames it runs the
// render chain over one block of float stereo frames and converts the block to
// 16-bit.
//
// Thread rule: Render runs on the DAC's feeder thread; everything else on the
// owner's thread (the first one that calls). The owner wires the chain before the first Start; later
// structural changes of what the chain reads are made under the render lock,
// which the feeder only tries: it never waits for the owner's thread.
// The chain must outlive the playing: close the DAC (or destroy the player)
// before the nodes go.

#include <atomic>
#include <cstdint>
#include <vector>

#include "bridge/audio/EventLock.h"
#include "bridge/audio/RenderContext.h"
#include "bridge/dac/DAC.h"
#include "common/ThreadCheck.h"

class RenderPlayer : public SoundSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Frames of one block: 46 ms at 44100 Hz, two blocks of latency.
    static constexpr int kBlockFrames = 2048;

    explicit RenderPlayer(kv::sound::SoundDevice* device = nullptr, int blockFrames = kBlockFrames);
    ~RenderPlayer() override;

    int Render(std::int16_t* frames, int frameCount) override;

    DAC& Dac() { return dac_; }
    void SetRoot(RenderNode* root) {
        KV_ASSERT_THREAD(owner_);
        root_.store(root, std::memory_order_release);
    }
    // The next block is rendered with reset on.
    void RequestReset() {
        KV_ASSERT_THREAD(owner_);
        resetPending_.store(true, std::memory_order_release);
    }
    void SetTempo(double beatsPerSecond) {
        KV_ASSERT_THREAD(owner_);
        tempo_.store(beatsPerSecond, std::memory_order_release);
    }
    // Render takes this lock around each block when one is set; a block that
    // finds it held by a change is rendered as silence instead of waiting.
    void SetRenderLock(EventLock* lock) {
        KV_ASSERT_THREAD(owner_);
        lock_.store(lock, std::memory_order_release);
    }

private:
    int RenderBlock(std::int16_t* frames, int n);

    std::vector<StereoFrame> mix_;
    std::atomic<RenderNode*> root_{nullptr};
    std::atomic<bool> resetPending_{false};
    std::atomic<double> tempo_{0.0};
    std::atomic<EventLock*> lock_{nullptr};
    RenderContext context_;  // feeder thread only
    kv::ThreadRole owner_;
    DAC dac_;  // last: destroyed first, which ends the feeder
};
