// The picture file fuzz target over its seeds and every truncation and
// single-byte change of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>

#include "modules/animator/fuzz/AnimatorFuzzSeeds.h"
#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(AnimatorFuzzReplay, SeedsTheirTruncationsAndFlippedBytes) {
    const auto seeds = kv::animator::AnimatorFuzzSeeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const auto& seed : seeds) kv::test::ReplayNearSeed(seed, {0, 5, 0xFF}, LLVMFuzzerTestOneInput);
}

}  // namespace
