// Replays the packed decoder fuzzer's seed corpus in the normal (sanitised) build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bridge/audio/fuzz/PackedDecodeFuzz.h"
#include "testing/FileBytes.h"

TEST(PackedFuzzCorpusTest, SeedCorpusRunsClean) {
    // From the build, not from __FILE__: source paths may be given relative to the build folder.
    const std::filesystem::path dir = KV_PACKED_FUZZ_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::vector<std::uint8_t> bytes = kv::test::ReadFileBytes(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        PackedFuzzOne(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0);
}
