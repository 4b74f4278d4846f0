// The editor fuzz target's seeds (and findings added to them) run in the
// normal test build.
#include <gtest/gtest.h>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(EditorVoicesFuzzReplay, SeedsAreTaken) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 4u);
}

}  // namespace
