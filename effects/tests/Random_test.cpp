/*
 * Checks the shared random generator for its range, its repeatable sequence and its behaviour
 * under two threads. The state belongs to the whole process, so each test seeds it before drawing.
 */
#include "effects/dsp/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Random, StaysInTheCLibraryRange) {
    kv::SeedRand(1);
    int lo = kv::kRandMax, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const int v = kv::Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kv::kRandMax);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Both ends must actually turn up within the draws, which catches a generator that covers only
    // part of the range.
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, kv::kRandMax);
}

TEST(Random, SeedingRepeatsTheSequence) {
    kv::SeedRand(1234);
    std::vector<int> a, b;
    for (int i = 0; i < 100; ++i) a.push_back(kv::Rand());
    kv::SeedRand(1234);
    for (int i = 0; i < 100; ++i) b.push_back(kv::Rand());
    EXPECT_EQ(a, b);
    kv::SeedRand(1);
    EXPECT_EQ(kv::Rand(), 16838);  // the portable generator's first value from seed 1
}

TEST(Random, ConcurrentDrawsLoseNoStep) {
    // Two threads together draw exactly as many values as one thread would.
    kv::SeedRand(7);
    std::vector<int> serial;
    for (int i = 0; i < 20000; ++i) serial.push_back(kv::Rand());
    const int last = serial.back();
    kv::SeedRand(7);
    std::thread t([] {
        for (int i = 0; i < 10000; ++i) kv::Rand();
    });
    // The thread's 10000 draws and these 9999 use up 19999 steps, so the draw after the join must
    // be the serial run's 20000th. A lost step would yield an earlier value.
    for (int i = 0; i < 9999; ++i) kv::Rand();
    t.join();
    EXPECT_EQ(kv::Rand(), last);
}
