#include "effects/dsp/Random.h"

#include <atomic>

namespace kv {
namespace {

// The portable linear congruential generator of the C standard's example
// rand; the state is atomic because the audio thread (chorus) and the reverb
// rebuild thread draw from it at the same time.
constexpr std::uint32_t kStartSeed = 1;
std::atomic<std::uint32_t> g_state{kStartSeed};

constexpr std::uint32_t Step(std::uint32_t s) { return s * 1103515245u + 12345u; }

}  // namespace

int Rand() {
    std::uint32_t old = g_state.load(std::memory_order_relaxed);
    std::uint32_t next = Step(old);
    while (!g_state.compare_exchange_weak(old, next, std::memory_order_relaxed)) next = Step(old);
    return static_cast<int>((next / 65536u) % 32768u);
}

void SeedRand(std::uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

}  // namespace kv
