// Replays the texture pair fuzz seeds (and any finding added to them) in the
// normal build; scripts/fuzz-deck-textures runs the fuzzer itself.
#include <gtest/gtest.h>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(DeckTextureFuzzCorpus, EverySeedRunsCleanly) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 4u);
}

}  // namespace
