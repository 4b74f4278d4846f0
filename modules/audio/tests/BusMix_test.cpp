// The bus loops give, on whichever body the processor runs, the samples of
// one multiply and one add per value, at every length and alignment (the
// eight-lane body's tails and unaligned starts included), and touch nothing
// past the frames they are given.
#include "modules/audio/BusMix.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kv::audio {
namespace {

constexpr float kGuard = 1234.5f;

std::vector<float> Ramp(std::size_t size, float scale) {
    std::vector<float> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = scale * static_cast<float>(i % 97) - 3.0f;
    return v;
}

TEST(BusMix, EveryLengthAndOffsetGivesThePlainLoopsSamples) {
    constexpr int kMaxFrames = 41;
    const BusGains g{0.5f, -0.75f, 0.1f, 0.2f, 0.3f, 0.35f, 1.5f, -0.25f};
    for (int offset = 0; offset < 3; ++offset) {
        for (int n = 0; n <= kMaxFrames; ++n) {
            const std::size_t size = static_cast<std::size_t>(2 * (kMaxFrames + 4));
            const std::vector<float> src = Ramp(size, 0.37f);
            std::array<std::vector<float>, 4> buses;
            for (std::size_t b = 0; b < 4; ++b) buses[b] = Ramp(size, 0.11f * static_cast<float>(b + 1));
            auto want = buses;
            std::vector<float> copy(size, kGuard), copyWant(size, kGuard);
            const std::size_t at = static_cast<std::size_t>(offset);
            const float gains[4][2] = {
                {g.mixL, g.mixR}, {g.chorusL, g.chorusR}, {g.echoL, g.echoR}, {g.reverbL, g.reverbR}};
            for (std::size_t i = 0; i < static_cast<std::size_t>(2 * n); ++i) {
                for (std::size_t b = 0; b < 4; ++b) want[b][at + i] += src[at + i] * gains[b][i % 2];
                copyWant[at + i] = src[at + i] * gains[0][i % 2];
            }
            AddToBuses(buses[0].data() + at, buses[1].data() + at, buses[2].data() + at, buses[3].data() + at,
                       src.data() + at, n, g);
            CopyScaled(copy.data() + at, src.data() + at, n, g.mixL, g.mixR);
            for (std::size_t b = 0; b < 4; ++b) EXPECT_EQ(buses[b], want[b]) << "bus " << b << ", " << n << " frames";
            EXPECT_EQ(copy, copyWant) << n << " frames at " << offset;
            // AddScaled is the mix's share of AddToBuses.
            std::vector<float> mix = Ramp(size, 0.11f);
            AddScaled(mix.data() + at, src.data() + at, n, g.mixL, g.mixR);
            EXPECT_EQ(mix, want[0]) << n << " frames at " << offset;
        }
    }
}

}  // namespace
}  // namespace kv::audio
