// The L-system fuzz target over its seeds and every truncation and
// single-byte change of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>

#include "modules/animator/fuzz/LSystemFuzzSeeds.h"
#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(LSystemFuzzReplay, SeedsTheirTruncationsAndChangedBytes) {
    const auto seeds = kv::animator::LSystemFuzzSeeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const auto& seed : seeds)
        kv::test::ReplayNearSeed({reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()},
                                 {'0', '9', '-', ')', '#', '*'}, LLVMFuzzerTestOneInput);
}

}  // namespace
