#pragma once
// The root of a player's chain: the transport keeps the song position, and
// its loop node splits a block at the exact frame where the loop end falls.
//
// Thread rule: Process runs on the feeder thread (or on the owner's thread for
// an offline render while the DAC is paused). The owner's setters store into
// atomics and take effect at the next block.

#include <atomic>

#include "bridge/audio/RenderContext.h"

class PositionObserver {
public:
    virtual ~PositionObserver() = default;
    // Told the position of each block on the feeder thread.
    virtual void PositionIs(double beats) = 0;
};

struct TransportState {
    std::atomic<PositionObserver*> observer1{nullptr};
    std::atomic<PositionObserver*> observer2{nullptr};
    std::atomic<double> position{0.0};          // beats; advanced by the loop node
    std::atomic<double> reportedPosition{0.0};  // the position of the last block rendered
    std::atomic<double> startPosition{0.0};
    std::atomic<bool> restart{false};
};

class LoopNode : public RenderNode {
public:
    explicit LoopNode(TransportState& state) : state_(state) {}
    void SetInput(RenderNode* input) { input_ = input; }
    void Process(RenderContext& context) override;

    void SetLoop(double start, double end) {
        loopStart_.store(start, std::memory_order_relaxed);
        loopEnd_.store(end, std::memory_order_relaxed);
    }
    void EnableLoop(bool on) { loopEnabled_.store(on, std::memory_order_relaxed); }
    // The next block tests again whether it lies before the loop end.
    void Recheck() { recheck_.store(true, std::memory_order_release); }
    double LoopStart() const { return loopStart_.load(std::memory_order_relaxed); }
    double LoopEnd() const { return loopEnd_.load(std::memory_order_relaxed); }
    bool LoopEnabled() const { return loopEnabled_.load(std::memory_order_relaxed); }

private:
    TransportState& state_;
    RenderNode* input_ = nullptr;
    bool pendingReset_ = true;
    bool beforeEnd_ = false;
    std::atomic<double> loopStart_{0.0};
    std::atomic<double> loopEnd_{0.0};
    std::atomic<bool> loopEnabled_{false};
    std::atomic<bool> recheck_{true};
};

class TransportNode : public RenderNode {
public:
    TransportNode() : loop_(state_) {}
    void Process(RenderContext& context) override;

    TransportState& State() { return state_; }
    LoopNode& Loop() { return loop_; }
    // Owner's thread: the next block starts clean at the given position.
    void Restart(double beats) {
        state_.startPosition.store(beats, std::memory_order_relaxed);
        loop_.Recheck();
        state_.restart.store(true, std::memory_order_release);
    }
    double ReportedPosition() const { return state_.reportedPosition.load(std::memory_order_relaxed); }

private:
    TransportState state_;
    LoopNode loop_;
};
