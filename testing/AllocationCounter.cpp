/*
 * Replaces the global new and delete operators so that tests can watch heap use. Each new shown
 * here passes through Allocate, which counts, calls the hook and then takes memory from malloc;
 * each delete hands it to free. Counting is kept per thread, while one hook serves all threads.
 */
#include "testing/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// These replacements pair malloc with free; gcc cannot see that through the
// inlined operator new at -O1 and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace kv::test {
namespace {
thread_local bool tCounting = false;
thread_local int tAllocations = 0;
std::atomic<AllocationHook> gHook{nullptr};
}  // namespace

void CountAllocations(bool on) { tCounting = on; }
int CountedAllocations() { return tAllocations; }
void ResetAllocationCount() { tAllocations = 0; }
void SetAllocationHook(AllocationHook hook) { gHook.store(hook); }

namespace {
void* Allocate(std::size_t size) noexcept {
    if (tCounting) ++tAllocations;
    // The hook runs whether or not this thread is counting. One that allocated would come back
    // here and recurse.
    if (AllocationHook hook = gHook.load(std::memory_order_relaxed)) hook();
    // malloc(0) may answer null, which AllocateOrThrow would take for exhausted memory, so an
    // empty request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
}  // namespace
}  // namespace kv::test

void* operator new(std::size_t size) { return kv::test::AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return kv::test::AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kv::test::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kv::test::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
