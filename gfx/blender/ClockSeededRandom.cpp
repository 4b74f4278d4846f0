/*
 * Keeps a linear congruential sequence whose start is a fixed seed or a clock reading.
 */
#include "gfx/blender/ClockSeededRandom.h"

#include <chrono>

namespace kv::gfx {
namespace {

uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

ClockSeededRandom::ClockSeededRandom() : clock_(TickCount) {}

int ClockSeededRandom::Next() {
    // Unsigned wrap is part of the sequence: state 1 becomes 2745024, whose bits 16 to 30 give 41.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

void ClockSeededRandom::SetClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(TickCount); }

ClockSeededRandom& ProcessRandom() {
    static ClockSeededRandom random;
    return random;
}

}  // namespace kv::gfx
