#pragma once
// The sample editor's overdrive: a sine curve that saturates at full scale;
// small drives act as a gain of about 1.57 rather than turning the sound down.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "bridge/audio/RenderContext.h"

namespace kv::editor {

class EditorDrive {
public:
    void SetDrive(double d) {
        if (!std::isfinite(d)) return;
        factor_.store(d == 0.0 ? 10.0f * kRenderSilence : static_cast<float>(10.0 * d), std::memory_order_relaxed);
    }
    float Factor() const { return factor_.load(std::memory_order_relaxed); }

    void Process(StereoFrame* frames, std::int64_t count) const {
        const float drive = Factor();
        for (std::int64_t i = 0; i < count; ++i) {
            frames[i].left = Shape(frames[i].left, drive);
            frames[i].right = Shape(frames[i].right, drive);
        }
    }

    static float Shape(float in, float drive) {
        const float x = std::clamp(in * drive, -1.0f, 1.0f);
        float y = std::sin(x * 1.570796f);
        if (drive < 1.0f) y /= drive;
        return y;
    }

private:
    std::atomic<float> factor_{0.001f};
};

}  // namespace kv::editor
