#pragma once
// The graphics libraries' one pseudo-random generator: integers 0..32767 in
// the sequence of the classic C library generator, seeded from the
// millisecond clock where a transition wants a new pattern each time. Tests
// replace the clock (or seed directly) to get a fixed sequence.

#include <cstdint>
#include <functional>

namespace kv::gfx {

class ClockSeededRandom {
public:
    using Clock = std::function<uint32_t()>;
    static constexpr int kMax = 32767;

    ClockSeededRandom();

    void Seed(uint32_t seed) { state_ = seed; }
    void SeedFromClock() { state_ = clock_(); }
    int Next();
    // The millisecond clock that SeedFromClock reads; a null clock restores
    // the real one.
    void SetClock(Clock clock);

private:
    uint32_t state_ = 1;
    Clock clock_;
};

// The process-wide generator.
ClockSeededRandom& ProcessRandom();

}  // namespace kv::gfx
