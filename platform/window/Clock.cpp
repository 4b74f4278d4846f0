#include "platform/window/Clock.h"

#include <chrono>
#include <thread>

namespace kv::window {

namespace {
int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SteadyClock::SteadyClock() : startNs_(steadyNs()) {}

uint32_t SteadyClock::nowMs() const { return static_cast<uint32_t>((steadyNs() - startNs_) / 1000000); }

void SteadyClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kv::window
