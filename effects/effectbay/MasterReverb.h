#pragma once
// The mono chain's reverb: made on demand from a pattern file, and rebuilt
// for a colour on a thread of its own while rendering goes on without it.
//
// Thread rules: the caller's thread loads, sets and switches; the render
// thread runs Process; the rebuild thread runs SetColour on the unit. The
// rebuild first switches the stage off, then takes the stage lock, which a
// render holds only while it runs the unit and never waits for: a render
// that finds the lock taken skips the reverb for that block.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "effects/dsp/ReverbUnit.h"

namespace kv::rack {

class MasterReverb {
public:
    MasterReverb() = default;
    MasterReverb(const MasterReverb&) = delete;
    MasterReverb& operator=(const MasterReverb&) = delete;
    // Waits for a running rebuild before the unit goes.
    ~MasterReverb();

    // 1 when the reverb exists afterwards; 0 when the file cannot be read, is
    // refused, or the unit cannot be made.
    int LoadPattern(const char* path);
    int SetColor(std::int32_t colour);
    void SetTime(std::int32_t value);
    void SetPredelay(std::int32_t value);
    void SetFXVolume(std::int32_t value);
    void Enable(const std::int32_t* value);
    void Clear();
    // Grows the unit's scratch for blocks of n samples, outside the render.
    void Reserve(std::int32_t n);
    // Runs the unit when the switch is exactly 1 and no rebuild holds the
    // stage; returns whether it ran.
    bool Process(const float* in, float* out, std::int32_t count);

    bool Present() const { return unit_ != nullptr; }
    bool Rebuilding() const { return running_.load(std::memory_order_acquire); }
    std::int32_t Switch() const { return switch_.load(std::memory_order_acquire); }
    // Blocks until no rebuild runs (unload, tests).
    void WaitIdle();
    dsp::ReverbUnit* Unit() { return unit_.get(); }
    // Test hook: holding it keeps a rebuild from replacing the stages.
    std::mutex& StageLockForTests() { return stage_; }

private:
    // False while a rebuild runs; otherwise reaps a finished rebuild thread.
    bool Idle();
    void Rebuild();

    std::unique_ptr<dsp::ReverbUnit> unit_;
    std::atomic<std::int32_t> switch_{0};
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::int16_t pending_ = 0;
    std::mutex stage_;
    std::int32_t reserved_ = 0;
};

}  // namespace kv::rack
