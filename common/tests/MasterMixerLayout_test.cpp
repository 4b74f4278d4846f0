/*
 * Checks how StoreBand and LoadBand move the left and right coefficients and the gain of a band
 * into and out of one flat block of float words. A sequence count for each band, kept in the same
 * block, ties the two together: a store leaves it even, and a load that finds it odd takes
 * nothing.
 */
#include "common/MasterMixerLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace kv::mixerblock {
namespace {

std::uint32_t Sequence(const std::vector<float>& words, int band) {
    // The count is an integer whose bits lie in a float word, so they are reinterpreted; a numeric
    // conversion would give a different number.
    return std::bit_cast<std::uint32_t>(words[std::size_t(kFirstSequence + band)]);
}

TEST(MasterMixerBlock, AStoredBandLandsInItsWordsAndLeavesTheSequenceEven) {
    constexpr std::array<float, 5> kLeft{1, 2, 3, 4, 5};
    constexpr std::array<float, 5> kRight{6, 7, 8, 9, 10};
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clearing the state" : "keeping the state");
        // 0.5 is none of the values stored below, so a word written by mistake, or left out, shows
        // up.
        std::vector<float> words(kWords, 0.5f);
        words[kFirstSequence + 3] = std::bit_cast<float>(std::uint32_t{4});
        StoreBand(words.data(), 3, kLeft, kRight, -6.0f, clear);

        const int base = kFirstBand + kBandStride * 3;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(words[std::size_t(base + kLeftCoefficients + i)], kLeft[std::size_t(i)]);
            EXPECT_EQ(words[std::size_t(base + kRightCoefficients + i)], kRight[std::size_t(i)]);
        }
        for (int i = 0; i < kStateWords; ++i) {
            // The last argument decides about the state words alone; coefficients and gain are
            // written either way.
            EXPECT_EQ(words[std::size_t(base + kLeftState + i)], clear ? 0.0f : 0.5f);
            EXPECT_EQ(words[std::size_t(base + kRightState + i)], clear ? 0.0f : 0.5f);
        }
        EXPECT_EQ(words[std::size_t(base + kBandGain)], -6.0f);
        // One store moves the count on by two, from 4 to 6: even again, yet different from before.
        EXPECT_EQ(Sequence(words, 3), 6u);
        // The neighbours are untouched.
        EXPECT_EQ(words[std::size_t(base - 1)], 0.5f);
        EXPECT_EQ(words[std::size_t(base + kBandStride)], 0.5f);
        EXPECT_EQ(words[std::size_t(kFirstSequence + 2)], 0.5f);
    }
}

TEST(MasterMixerBlock, ABandIsReadWholeOrNotAtAll) {
    constexpr std::array<float, 5> kLeft{1, 2, 3, 4, 5};
    constexpr std::array<float, 5> kRight{6, 7, 8, 9, 10};
    std::vector<float> words(kWords, 0.0f);
    StoreBand(words.data(), 7, kLeft, kRight, 3.0f, false);

    std::array<float, 5> left{}, right{};
    float gain = 0.0f;
    ASSERT_TRUE(LoadBand(words.data(), 7, left, right, gain));
    EXPECT_EQ(left, kLeft);
    EXPECT_EQ(right, kRight);
    EXPECT_EQ(gain, 3.0f);

    // A write under way (odd count): nothing is taken.
    words[kFirstSequence + 7] = std::bit_cast<float>(Sequence(words, 7) + 1);
    std::array<float, 5> untouched{-1, -1, -1, -1, -1};
    float gainUntouched = -1.0f;
    // One array can serve for both sides, as a refused load must write to neither.
    EXPECT_FALSE(LoadBand(words.data(), 7, untouched, untouched, gainUntouched));
    EXPECT_EQ(untouched[0], -1.0f);
    EXPECT_EQ(gainUntouched, -1.0f);
}

}  // namespace
}  // namespace kv::mixerblock
