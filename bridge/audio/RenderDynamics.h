#pragma once
// Level nodes of a player's chain: the peak limiter and the volume control.

#include <atomic>

#include "bridge/audio/ParamList.h"
#include "bridge/audio/RenderContext.h"

// Holds a peak above full scale at exactly +-1.0 and lets the gain recover
// towards 1.0 with a time constant of 100000 frames; each channel on its own.
class LimiterNode : public RenderNode {
public:
    static constexpr float kRecovery = 0.99999f;

    void SetInput(RenderNode* input) { input_ = input; }
    void Process(RenderContext& context) override;
    float GainLeft() const { return gainLeft_; }
    float GainRight() const { return gainRight_; }

private:
    RenderNode* input_ = nullptr;
    bool pendingReset_ = true;
    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
};

// Multiplies by the gain. A gain of exactly 0 renders nothing below it but
// still calls the input, so the chain above keeps time.
class GainNode : public RenderNode {
public:
    void SetInput(RenderNode* input) { input_ = input; }
    void Process(RenderContext& context) override;

    std::atomic<float> gain{0.0f};
    std::atomic<bool> pendingReset{false};

private:
    RenderNode* input_ = nullptr;
};

// A parameter listener whose double notification sets the gain of its
// embedded gain node, and a node that forwards to that gain node.
class VolumeControl : public ParamListener, public RenderNode {
public:
    // Volumes below this are silence (1e-34, never exactly 0).
    static constexpr double kSilentBelow = 0.0001;

    void SetInput(RenderNode* input) { node_.SetInput(input); }
    void Process(RenderContext& context) override { node_.Process(context); }

    void DoubleChanged(double value) override { SetVolume(value); }
    void SetVolume(double value);
    // While deferred, volumes are only remembered.
    void SetDeferred(bool on) { deferred_.store(on, std::memory_order_relaxed); }
    double DeferredValue() const { return deferredValue_.load(std::memory_order_relaxed); }
    float Gain() const { return node_.gain.load(std::memory_order_relaxed); }

private:
    GainNode node_;
    std::atomic<bool> deferred_{false};
    std::atomic<double> deferredValue_{0.0};
};
