#pragma once
// The sample editor's chorus: two taps over a 1024-frame ring, moved in
// opposite directions by one triangle wave, added to the dry sound.
#include <array>
#include <atomic>
#include <cstdint>

#include "bridge/audio/RenderContext.h"

namespace kv::editor {

class EditorChorus {
public:
    static constexpr int kRing = 1024;

    EditorChorus() { Clear(); }

    // Owner's thread. s = 1 gives a sweep of about a quarter of a second.
    void SetSpeed(double s);
    void SetDepth(double d);
    std::int32_t Speed() const { return speed_.load(std::memory_order_relaxed); }
    float Depth() const { return depth_.load(std::memory_order_relaxed); }

    // Feeder thread.
    void Clear();
    void Process(StereoFrame* frames, std::int64_t count);

private:
    StereoFrame Tap(double delay) const;

    std::array<StereoFrame, kRing> ring_{};
    int write_ = 0;
    std::uint32_t phase_ = 0;
    std::atomic<std::int32_t> speed_{0};
    std::atomic<float> depth_{0.0f};
};

}  // namespace kv::editor
