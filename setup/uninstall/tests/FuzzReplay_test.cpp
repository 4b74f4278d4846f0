// The uninstaller readers' fuzz target over its seed corpus and the inputs
// one change away from each seed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(UninstallFuzzReplay, SeedCorpus) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_UNINSTALL_CORPUS, LLVMFuzzerTestOneInput), 4u);
}

TEST(UninstallFuzzReplay, NearSeeds) {
    kv::test::ForEachCorpusFile(KV_UNINSTALL_CORPUS, [](const std::vector<std::uint8_t>& bytes, const auto&) {
        kv::test::ReplayNearSeed(bytes, {'#', '\n', '/', '.', '\''}, LLVMFuzzerTestOneInput);
    });
}
