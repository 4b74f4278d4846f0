#include "legacy/engine/PitchMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace kv::legacy;

namespace {

constexpr int kStep = 1000;

std::vector<std::int16_t> Counting(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(i);
    return s;
}

}  // namespace

TEST(PitchMatrix, NotesRestartTheSampleAtTheirPitch) {
    const auto source = Counting(3000);
    std::array<std::int32_t, 64> steps{};
    steps[0] = 13;  // unchanged pitch
    steps[3] = 1;   // an octave up
    PitchMatrix m{steps, 0, 1, false};
    const auto out = RenderPitchMatrix(source, m, kStep, 0);
    ASSERT_EQ(out.size(), 16u * kStep);
    EXPECT_EQ(out[1], 0);  // one sample behind: interpolated from the previous
    EXPECT_EQ(out[500], 499);
    EXPECT_EQ(out[2500], 2499);                // steps 1 and 2 continue the note
    EXPECT_EQ(out[3 * kStep - 1], 2998 / 64);  // faded before the next note
    EXPECT_EQ(out[3 * kStep + 100], 199);      // twice as fast
    EXPECT_EQ(out[5 * kStep - 1], 0);          // the source ran out: silence
    EXPECT_EQ(out[10 * kStep], 0);
}

TEST(PitchMatrix, SingleStepFirstStepAndRanges) {
    const auto source = Counting(30000);
    std::array<std::int32_t, 64> steps{};
    steps[0] = 13;
    steps[2] = 13;
    steps[5] = 26;  // no note: continues
    steps[6] = -1;
    PitchMatrix single{steps, 0, 1, true};
    const auto a = RenderPitchMatrix(source, single, kStep, 0);
    EXPECT_NE(a[500], 0);
    EXPECT_EQ(a[kStep + 500], 0);  // the note lasts one step
    EXPECT_NE(a[2 * kStep + 500], 0);
    // From step 3 on: only the note of step 2, up to the next note.
    PitchMatrix plain{steps, 0, 1, false};
    const auto b = RenderPitchMatrix(source, plain, kStep, 3);
    EXPECT_EQ(b[500], 0);
    EXPECT_EQ(b[2 * kStep + 500], 499);
    EXPECT_EQ(b[6 * kStep + 500], 4499);  // 26 and -1 are no notes
    for (int bars : {-1, 0, 5, 100}) {
        PitchMatrix m{steps, 0, bars, false};
        const std::size_t expected = (bars < 1 ? 1u : 4u) * 16u * kStep;
        EXPECT_EQ(RenderPitchMatrix(source, m, kStep, 0).size(), expected) << bars;
    }
}
