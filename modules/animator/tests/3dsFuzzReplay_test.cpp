// The 3DS model fuzz target over its seeds and every truncation and
// single-byte change of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/animator/fuzz/3dsFuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ModelFuzzReplay, SeedsTheirTruncationsAndFlippedBytes) {
    const auto seeds = kv::animator::ModelFuzzSeeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const auto& seed : seeds) {
        for (std::size_t n = 0; n <= seed.size(); ++n) LLVMFuzzerTestOneInput(seed.data(), n);
        for (std::size_t i = 0; i < seed.size(); ++i) {
            for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{5}, std::uint8_t{0xFF}}) {
                std::vector<std::uint8_t> changed = seed;
                changed[i] = v;
                LLVMFuzzerTestOneInput(changed.data(), changed.size());
            }
        }
    }
}

}  // namespace
