// Replays the colour file fuzz seeds (and any finding added to them) in the
// normal build; scripts/fuzz-deck-colours runs the fuzzer itself.
#include <gtest/gtest.h>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(DeckColourFuzzCorpus, EverySeedRunsCleanly) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 3u);
}

}  // namespace
