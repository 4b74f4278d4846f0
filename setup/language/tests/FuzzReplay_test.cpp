// The localeset fuzz target over its seed corpus and the inputs one change
// away from each seed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(LocaleSetFuzzReplay, SeedCorpus) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_LOCALESET_CORPUS, LLVMFuzzerTestOneInput), 3u);
}

TEST(LocaleSetFuzzReplay, NearSeeds) {
    kv::test::ForEachCorpusFile(KV_LOCALESET_CORPUS, [](const std::vector<std::uint8_t>& bytes, const auto&) {
        kv::test::ReplayNearSeed(bytes, {'#', '\n', '9', '-'}, LLVMFuzzerTestOneInput);
    });
}
