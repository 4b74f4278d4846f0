/*
 * Counts milliseconds since construction on the steady clock: the difference is taken in 64-bit
 * nanoseconds and only the result is narrowed, so stamps wrap after about 49.7 days.
 */
#include "platform/window/Clock.h"

#include <chrono>
#include <thread>

namespace kv::window {

namespace {
int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SteadyClock::SteadyClock() : startNs_(SteadyNs()) {}

uint32_t SteadyClock::NowMs() const { return static_cast<uint32_t>((SteadyNs() - startNs_) / 1000000); }

void SteadyClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kv::window
