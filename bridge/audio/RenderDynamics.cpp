/*
 * Shapes the level of frames in place after the input has rendered them. The volume control only
 * stores a gain and a reset request in atomics, which the gain node picks up at its next block.
 */
#include "bridge/audio/RenderDynamics.h"

#include <cmath>

namespace {

// A sample of 2.0 at gain 1 drops the gain to 0.5 and leaves as 1.0; a following 0.5 raises the
// gain to 0.500005.
inline float Limit(float x, float& gain) {
    const float a = std::fabs(x);
    if (a * gain > 1.0f)
        gain = 1.0f / a;
    else
        gain = gain * LimiterNode::kRecovery + (1.0f - LimiterNode::kRecovery);
    return x * gain;
}

}  // namespace

void LimiterNode::Process(RenderContext& c) {
    ProcessInput(input_, c, pendingReset_);
    if (c.reset) gainLeft_ = gainRight_ = 1.0f;
    for (StereoFrame* f = c.begin; f < c.end; ++f) {
        f->left = Limit(f->left, gainLeft_);
        f->right = Limit(f->right, gainRight_);
    }
}

void GainNode::Process(RenderContext& c) {
    const float g = gain.load(std::memory_order_relaxed);
    if (g == 0.0f) {
        // The input gets an empty block, and end is set again afterwards in case it moved. A
        // pending reset waits until the gain is non-zero.
        c.end = c.begin;
        if (input_ != nullptr) input_->Process(c);
        c.end = c.begin;
        return;
    }
    if (pendingReset.exchange(false, std::memory_order_acq_rel)) c.reset = true;
    if (input_ == nullptr) {
        c.end = c.begin;
        return;
    }
    input_->Process(c);
    for (StereoFrame* f = c.begin; f < c.end; ++f) {
        f->left *= g;
        f->right *= g;
    }
}

void VolumeControl::SetVolume(double value) {
    if (value < kSilentBelow) value = kRenderSilence;
    if (deferred_.load(std::memory_order_relaxed)) {
        deferredValue_.store(value, std::memory_order_relaxed);
        return;
    }
    if (node_.gain.load(std::memory_order_relaxed) == 0.0f && value != 0.0) node_.pendingReset.store(true);
    node_.gain.store(float(value), std::memory_order_relaxed);
}
