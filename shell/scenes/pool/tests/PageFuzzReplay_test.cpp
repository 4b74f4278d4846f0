// The page view's fuzz target over its seeds, and over every truncation and
// single-byte change of the first of them, as CI replays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testing/CorpusReplay.h"
#include "testing/FileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(PageFuzzReplay, SeedsAndTheirNeighbours) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_ARCHIVE_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 5u);
    const std::vector<std::uint8_t> seed = kv::test::ReadFileBytes(std::string(KV_ARCHIVE_FUZZ_CORPUS) + "/table.bin");
    kv::test::ReplayNearSeed(seed, {'<', '>', '"', '0', 0xFF}, LLVMFuzzerTestOneInput);
}

}  // namespace
