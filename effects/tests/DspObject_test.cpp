/*
 * Checks what the building blocks of the reverb report right after construction: their names, ring
 * sizes, tap counts and filter coefficients. No audio is processed here. The delay line's size
 * rule also bears on the filter line, which exposes its input and output histories as tapped
 * lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "effects/dsp/Diffusion.h"
#include "effects/dsp/EarlyReflections.h"
#include "effects/dsp/FilterLine.h"
#include "effects/dsp/Reverb.h"

using namespace kv::dsp;

TEST(DspObject, NamesSpellClassAndSampleType) {
    const cDelayLine<float> line(kSampleRate, nullptr, 0);
    const cFilterLine<float> filter(kSampleRate, nullptr, nullptr, 0, 1);
    const cEarlyReflections<float> early(kSampleRate, EarlyTaps{});
    cReverb<float> reverb(kSampleRate, DefaultReverbTables(), ReverbSettings{});
    EXPECT_EQ(line.GetName(), "cDelayLine<float>");
    EXPECT_EQ(filter.GetName(), "cFilterLine<float>");
    EXPECT_EQ(early.GetName(), "cEarlyReflections<float>");
    EXPECT_EQ(reverb.GetName(), "cReverb<float>");
    // The tail is an object of its own inside the reverb and reports its own class.
    EXPECT_EQ(reverb.Tail().GetName(), "cDiffusion<float>");
}

TEST(DelayLine, SizeIsAPowerOfTwoAboveTheLongestTap) {
    struct Case {
        std::vector<std::int32_t> taps;
        std::int32_t size;
    };
    // The size must lie strictly above the longest tap, since in a ring of 8 a tap of 8 would fall
    // on the same slot as a tap of 0; hence 8 gives 16 and 1023 still fits 1024. A lone tap of 0
    // gives 2, and no taps at all give 1. The longest tap may stand first or last in the list.
    const Case cases[] = {{{}, 1},     {{0}, 2},  {{0, 1}, 2},    {{2}, 4},
                          {{5, 3}, 8}, {{8}, 16}, {{1023}, 1024}, {{1024}, 2048}};
    for (const auto& c : cases) {
        const cDelayLine<float> line(kSampleRate, c.taps.empty() ? nullptr : c.taps.data(),
                                     static_cast<std::int32_t>(c.taps.size()));
        EXPECT_EQ(line.Size(), c.size) << "longest tap " << (c.taps.empty() ? -1 : c.taps[0]);
        EXPECT_EQ(line.Mask(), c.size - 1);
        // An empty tap list still counts as one tap.
        EXPECT_EQ(line.TapCount(), std::max<std::int32_t>(1, static_cast<std::int32_t>(c.taps.size())));
    }
}

TEST(FilterLine, WithoutCoefficientsIsTheOrderOneIdentity) {
    // The count of 5 is dropped when both coefficient pointers are null, which leaves y = x.
    const cFilterLine<float> f(kSampleRate, nullptr, nullptr, 5, 1);
    EXPECT_EQ(f.Order(), 1);
    EXPECT_EQ(f.Numerator(), std::vector<float>{1.0f});
    EXPECT_EQ(f.Denominator(), std::vector<float>{1.0f});
    EXPECT_EQ(f.InverseA0(), 1.0f);
}

TEST(FilterLine, HistorySizing) {
    const float num[3] = {1, 2, 1}, den[3] = {1, 0.5f, 0.25f};
    EXPECT_EQ(cFilterLine<float>(kSampleRate, num, den, 3, 32769).HistorySize(), 65536);
    // Three coefficients reach two samples back, so even a request of 1 gets a ring of 4, the size
    // a longest tap of 2 needs. Larger requests round up to a power of two: 100 gives 128.
    EXPECT_EQ(cFilterLine<float>(kSampleRate, num, den, 3, 1).HistorySize(), 4);
    const cFilterLine<float> f(kSampleRate, num, den, 3, 100);
    EXPECT_EQ(f.HistorySize(), 128);
    EXPECT_EQ(f.InputHistory().TapCount(), 3);
    // The output history has one tap fewer because the current output is what is being computed;
    // only the two before it are read.
    EXPECT_EQ(f.OutputHistory().TapCount(), 2);
    const cFilterLine<float> copy = f;
    EXPECT_EQ(copy.HistorySize(), 128);
    EXPECT_EQ(copy.Numerator(), f.Numerator());
}

TEST(FilterLine, SingleCoefficientLowPassHasUnityGainAtDc) {
    // A coefficient this close to zero yields the single-coefficient form. Order counts
    // coefficients, so the real low-pass below has order 3.
    EXPECT_EQ(cFilterLine<float>(kSampleRate, 1e-12, 8).Order(), 1);
    for (double c : {0.2, 0.5, 0.9}) {
        const cFilterLine<float> f(kSampleRate, c, 8);
        ASSERT_EQ(f.Order(), 3);
        // At DC every delayed sample equals the current one, so the gain is the sum of the
        // numerator over the sum of the denominator.
        const double b = std::accumulate(f.Numerator().begin(), f.Numerator().end(), 0.0);
        const double a = std::accumulate(f.Denominator().begin(), f.Denominator().end(), 0.0);
        EXPECT_NEAR(b / a, 1.0, 1e-5) << "c " << c;
    }
}
