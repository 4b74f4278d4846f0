#pragma once
// The millisecond clock of the user interface: unsigned 32-bit stamps that
// wrap, so differences are taken with unsigned arithmetic (b - a).
#include <atomic>
#include <cstdint>

namespace kv::window {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() const = 0;
    // Waits; a manual clock just advances.
    virtual void SleepMs(uint32_t ms) = 0;
};

// Monotonic system time since the clock was made.
class SteadyClock : public Clock {
public:
    SteadyClock();
    uint32_t NowMs() const override;
    void SleepMs(uint32_t ms) override;

private:
    int64_t startNs_;
};

// Time that moves only when a test moves it (or sleeps on it). Other threads
// may read it while the test moves it (a module's clock thread does).
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t NowMs() const override { return now_.load(); }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

private:
    std::atomic<uint32_t> now_;
};

// Wrap-safe elapsed time from a to b.
inline uint32_t ElapsedMs(uint32_t a, uint32_t b) { return b - a; }

}  // namespace kv::window
