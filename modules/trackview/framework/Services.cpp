/*
 * Holds the process-wide state behind the framework's clock, random numbers, change count and
 * cursor query, with defaults that work before anything is installed.
 */
#include "modules/trackview/framework/Services.h"

#include <atomic>
#include <utility>

namespace kv::trackview {
namespace {

kv::window::Clock* g_clock = nullptr;
uint32_t g_randState = 1;
CursorQuery g_cursorQuery;
std::atomic<uint64_t> g_viewChanges{0};

}  // namespace

kv::window::Clock& FrameworkClock() {
    static kv::window::SteadyClock steady;
    return g_clock ? *g_clock : steady;
}

void SetFrameworkClock(kv::window::Clock* clock) { g_clock = clock; }

// Unsigned overflow keeps the state modulo 2^32; from seed 1 the first value is 16838.
int FrameworkRand() {
    // A linear congruential step; the top bits are the better ones.
    g_randState = g_randState * 1103515245u + 12345u;
    return int((g_randState >> 16) & 0x7fffu);
}

void SeedFrameworkRand(uint32_t seed) { g_randState = seed; }

// Relaxed order suffices for a bare count, but publishes no other data to the reader.
void NoteViewChange() { g_viewChanges.fetch_add(1, std::memory_order_relaxed); }

uint64_t ViewChanges() { return g_viewChanges.load(std::memory_order_relaxed); }

void SetCursorQuery(CursorQuery query) { g_cursorQuery = std::move(query); }

ScreenPoint GetCursorScreenPos() { return g_cursorQuery ? g_cursorQuery() : ScreenPoint{}; }

}  // namespace kv::trackview
