// Replays the sample database's fuzz seeds (and any finding added to them) in
// the normal build: names with a quote or a line break among them.
#include <gtest/gtest.h>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(SampleDatabaseFuzzCorpus, EverySeedRunsCleanly) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 3u);
}

}  // namespace
