/*
 * Checks how the array manages its block by watching the count, the contents and the data pointer
 * across Resize and Grow. A replacement allocator with a switchable failure drives the
 * out-of-memory path.
 */
#include "effects/dsp/Array.h"

#include <gtest/gtest.h>

#include <cstring>

using kv::dsp::Array;

namespace {

struct FailingAllocator {
    // Shared by every user of this allocator type, so a test that sets it must clear it again.
    static inline bool fail = false;
    // On failure p is left untouched, as with std::realloc, so the caller still owns the old
    // block.
    static void* Realloc(void* p, std::size_t bytes) { return fail ? nullptr : std::realloc(p, bytes); }
    static void Free(void* p) { std::free(p); }
};

}  // namespace

TEST(Array, ResizeKeepsContentsAndTheBlockWhenTheCountIsTheSame) {
    Array<std::int32_t> a;
    EXPECT_EQ(a.Data(), nullptr);
    a.Resize(0);  // empty stays empty
    EXPECT_EQ(a.Count(), 0);
    a.Resize(4);
    for (int i = 0; i < 4; ++i) a[i] = i * 10;
    const std::int32_t* block = a.Data();
    a.Resize(4);
    EXPECT_EQ(a.Data(), block);
    a.Resize(100);
    EXPECT_EQ(a[3], 30);
    a.Resize(2);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a[1], 10);
    a.Resize(0);
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(Array, GrowOnlyReallocatesToGrow) {
    Array<float> a;
    a.Grow(64);
    const float* block = a.Data();
    a.Grow(10);
    EXPECT_EQ(a.Count(), 64);
    EXPECT_EQ(a.Data(), block);
}

TEST(Array, FailedResizeThrowsTheTextAndKeepsTheArray) {
    Array<std::int16_t, FailingAllocator> a;
    a.Resize(8);
    a[7] = 77;
    const std::int16_t* block = a.Data();
    FailingAllocator::fail = true;
    try {
        a.Resize(1 << 20);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Array<T> - out of memory");
    }
    // Nine is one above the current count, so Grow really has to ask the allocator.
    EXPECT_THROW(a.Grow(9), std::runtime_error);
    FailingAllocator::fail = false;
    EXPECT_EQ(a.Data(), block);
    EXPECT_EQ(a.Count(), 8);
    EXPECT_EQ(a[7], 77);
}
