#pragma once
// Counts heap allocations for the tests that prove a path allocation-free. A
// program that links kv_allocation_counter gets replacements for every form of
// the global operator new that count the calls made on a thread while it
// counts; the allocation itself is the C library's.

namespace kv::test {

// Starts or stops counting the calling thread's allocations.
void CountAllocations(bool on);
// The calling thread's allocations counted since the last reset.
int CountedAllocations();
void ResetAllocationCount();

// Called on every allocation, on whatever thread makes it, for counters of a
// test's own (say, only a player's thread). Must not allocate; null for none.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

}  // namespace kv::test
