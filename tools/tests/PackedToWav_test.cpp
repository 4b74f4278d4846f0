#include "tools/PackedToWav.h"

#include <gtest/gtest.h>

#include <vector>

#include "legacy/codec/ZrkCodec.h"

using namespace kv::tools;

namespace {
int16_t D(int i) { return kv::legacy::ZrkBuildTables().delta[size_t(i)]; }
}  // namespace

TEST(DeltaStream, PairsAreDefinedReusedAndKeptAcrossStreams) {
    DeltaStream s;
    // Start 100; pair 5 := (2 D[130], 2 D[126]) played, then played again; end.
    const std::vector<uint8_t> first = {0xFF, 0, 100, 0, 254, 5, 130, 126, 5, 255, 5};
    const int32_t a = 2 * D(130), b = 2 * D(126);
    EXPECT_EQ(s.Decode(first), (std::vector<int16_t>{100, int16_t(100 + a), int16_t(100 + a + b),
                                                     int16_t(100 + 2 * a + b), int16_t(100 + 2 * a + 2 * b)}));
    // No 0xFF: the accumulator and pair 5 carry on.
    const int32_t at = 100 + 2 * a + 2 * b;
    EXPECT_EQ(s.Decode(std::vector<uint8_t>{5}), (std::vector<int16_t>{int16_t(at + a), int16_t(at + a + b)}));
    // A fresh stream silences pair 0 only.
    EXPECT_EQ(s.Decode(std::vector<uint8_t>{0xFF, 9, 0x10, 0x00, 0, 5, 255}),
              (std::vector<int16_t>{16, 16, 16, int16_t(16 + a), int16_t(16 + a + b)}));
}

TEST(DeltaStream, StopsAtTheEndOfTheBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        size_t samples;
    };
    const Case cases[] = {
        {{0xFF, 0, 1, 0, 255}, 1},          // a single end code after the start value
        {{0xFF, 0, 1, 0}, 1},               // no end code: the bytes end the stream
        {{0xFF, 0, 1, 0, 0, 0}, 5},         // two pair codes, no end code
        {{0xFF, 0, 1, 0, 254, 7, 130}, 1},  // a definition cut short
        {{0xFF, 0, 1}, 0},                  // no start value
        {{}, 0},
    };
    for (const Case& c : cases) {
        DeltaStream s;
        EXPECT_EQ(s.Decode(c.bytes).size(), c.samples) << c.bytes.size();
    }
    // The output stops when full.
    DeltaStream s;
    std::vector<uint8_t> endless(DeltaStream::kMostOutputBytes, 0);
    endless[0] = 0xFF;
    EXPECT_EQ(s.Decode(endless).size() * 2, DeltaStream::kMostOutputBytes);
}
