#pragma once
// The sample editor's echo: a delay of up to two beats whose repeats cross
// between the channels, filtered darker or brighter on every pass.
#include <atomic>
#include <cstdint>
#include <vector>

#include "bridge/audio/RenderContext.h"

namespace kv::editor {

class PingPongEcho {
public:
    // Two beats at the slowest tempo the editor plays (140 BPM) fit.
    static constexpr int kRing = 65536;
    static constexpr int kSpread = 128;  // frames between the two channels' taps

    PingPongEcho() : ring_(kRing) { Clear(); }

    // Owner's thread. A type outside 0..4 is refused.
    bool SetType(int type);
    void SetTime(double t);
    void SetFeedback(double f);
    void SetVolume(double v);
    double DelayBeats() const { return beats_.load(std::memory_order_relaxed); }
    float Coefficient() const { return coefficient_.load(std::memory_order_relaxed); }

    // Feeder thread.
    void Clear();
    void Process(StereoFrame* frames, std::int64_t count, double tempo, double sampleRate);
    // The delay of the last block in frames.
    int DelayFrames() const { return delay_; }

private:
    std::vector<StereoFrame> ring_;
    int write_ = 0;
    int delay_ = 0;
    StereoFrame state_{0.0f, 0.0f};
    std::atomic<float> coefficient_{0.0f};
    std::atomic<float> feedback_{0.0f};
    std::atomic<float> volume_{0.0f};
    std::atomic<double> beats_{0.0};
};

}  // namespace kv::editor
