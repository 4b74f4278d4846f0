// The L-system fuzz target over its seeds and every truncation and
// single-byte change of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "modules/animator/fuzz/LSystemFuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Feed(const std::string& s) { LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

TEST(LSystemFuzzReplay, SeedsTheirTruncationsAndChangedBytes) {
    const auto seeds = kv::animator::LSystemFuzzSeeds();
    ASSERT_GE(seeds.size(), 4u);
    for (const auto& seed : seeds) {
        for (std::size_t n = 0; n <= seed.size(); ++n) Feed(seed.substr(0, n));
        for (std::size_t i = 0; i < seed.size(); ++i) {
            for (char v : {'0', '9', '-', ')', '#', '*'}) {
                std::string changed = seed;
                changed[i] = v;
                Feed(changed);
            }
        }
    }
}

}  // namespace
