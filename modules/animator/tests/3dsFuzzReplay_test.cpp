// The 3DS model fuzz target over its seeds and every truncation and
// single-byte change of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>

#include "modules/animator/fuzz/3dsFuzzSeeds.h"
#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ModelFuzzReplay, SeedsTheirTruncationsAndFlippedBytes) {
    const auto seeds = kv::animator::ModelFuzzSeeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const auto& seed : seeds) kv::test::ReplayNearSeed(seed, {0, 5, 0xFF}, LLVMFuzzerTestOneInput);
}

}  // namespace
