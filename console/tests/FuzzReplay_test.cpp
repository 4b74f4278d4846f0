// Replays the console settings reader's fuzz seeds (and any finding added to them) in the normal build.
#include <gtest/gtest.h>

#include "testing/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(ConsoleSettingsFuzzCorpus, EverySeedRunsCleanly) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 5u);
}

}  // namespace
