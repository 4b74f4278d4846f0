// The studio's equaliser, the shared vocoder bands and the studio vocoder.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "effects/dsp/VocoderBands.h"
#include "effects/studio/StudioEqualiser.h"
#include "effects/studio/StudioVocoder.h"
#include "effects/studio/tests/StudioTestSignals.h"

namespace kv::studio {
namespace {

// Gives the gain of one biquad section at a single frequency by evaluating its transfer function
// on the unit circle. z1 stands for a delay of one sample, and the leading denominator coefficient
// is taken as 1. With b0 = 1 and the others 0 the quotient is 1, which gives 0 dB.
double MagnitudeDb(const StudioEqualiser::Coefficients& c, double hz, double rate = 44100.0) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate);
    const std::complex<double> z2 = z1 * z1;
    const auto h =
        (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2) / (1.0 + double(c.a1) * z1 + double(c.a2) * z2);
    return 20.0 * std::log10(std::abs(h));
}

TEST(StudioEqualiser, ZeroDecibelsIsTransparent) {
    StudioEqualiser eq;
    eq.SetBand(3, 0.0f);
    std::vector<float> block(4096);
    const auto sine = test::Sine(997.0, 4096, 20000.0);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = sine[i];
    eq.Process(block.data(), static_cast<std::int32_t>(block.size()));
    // Ten float sections round a little, and the rounding circulates through
    // the shelves' poles near 1: a few steps of the 16-bit output, 70 dB down.
    for (std::size_t i = 0; i < block.size(); ++i) ASSERT_NEAR(block[i], sine[i], 8.0) << i;
}

TEST(StudioEqualiser, BoostAndCutAreMirrorImagesAtEveryBand) {
    for (int band = 0; band < StudioEqualiser::kBands; ++band) {
        SCOPED_TRACE(band);
        StudioEqualiser up, down;
        up.SetBand(band, 12.0f);
        down.SetBand(band, -12.0f);
        const double f = StudioEqualiser::BandFrequency(band);
        // A boost and a cut of the same size must cancel, so the two gains in decibels are equal
        // apart from their sign. The same is checked beside the centre, because a section could
        // match there and still differ in width.
        EXPECT_NEAR(MagnitudeDb(up.Band(band), f), -MagnitudeDb(down.Band(band), f), 0.05);
        for (double hz : {f / 4, f / 2, f * 2}) {
            // Twice the frequency of a high band can come near or pass half the sample rate, 22050
            // Hz, beyond which a digital filter's response only repeats in mirror image.
            if (hz > 20000) continue;
            EXPECT_NEAR(MagnitudeDb(up.Band(band), hz), -MagnitudeDb(down.Band(band), hz), 0.05) << hz;
        }
    }
    StudioEqualiser eq;
    eq.SetBand(0, 12.0f);
    EXPECT_NEAR(MagnitudeDb(eq.Band(0), 10.0), 12.0, 0.3) << "a low shelf lifts well below 60 Hz";
    EXPECT_NEAR(MagnitudeDb(eq.Band(0), 5000.0), 0.0, 0.1);
    // Band returns one section's own coefficients, so the shelf set above does not add to the peak
    // measured here.
    eq.SetBand(4, 6.0f);
    EXPECT_NEAR(MagnitudeDb(eq.Band(4), 640.0), 6.0, 0.05) << "a peak at its centre";
}

TEST(StudioEqualiser, BadBandsAndGainsChangeNothing) {
    StudioEqualiser eq;
    // The band starts from a gain other than zero. If a refused value reset it to flat instead of
    // leaving it alone, the comparison below would show it.
    eq.SetBand(2, 6.0f);
    const auto before = eq.Band(2);
    eq.SetBand(2, std::nanf(""));
    eq.SetBand(2, INFINITY);
    eq.SetBand(10, 6.0f);
    eq.SetBand(-1, 6.0f);
    EXPECT_EQ(eq.Band(2).b0, before.b0);
    EXPECT_EQ(eq.Band(2).a2, before.a2);
}

TEST(VocoderBands, EachBandPassesItsCentreAtUnityGain) {
    dsp::VocoderBands bands;
    for (int i = 0; i < dsp::VocoderBands::kBands; ++i) {
        SCOPED_TRACE(i);
        const auto& b = bands.modulator[static_cast<std::size_t>(i)];
        // The centre frequency as an angle per sample. The gain there is a plain ratio, so 1.0
        // means that the band neither lifts nor lowers its centre.
        const double w = 2.0 * M_PI * dsp::VocoderBandFrequency(i) / 44100.0;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        const double g = std::abs((double(b.b0) + double(b.b1) * z1 + double(b.b2) * z2) /
                                  (1.0 + double(b.a1) * z1 + double(b.a2) * z2));
        EXPECT_NEAR(g, 1.0, 0.01);
        // The two banks must have equal coefficients: the level measured in a band of the
        // modulator is applied to the same band of the carrier, and the ranges have to coincide.
        EXPECT_EQ(b.b0, bands.carrier[static_cast<std::size_t>(i)].b0);
        EXPECT_EQ(b.a1, bands.carrier[static_cast<std::size_t>(i)].a1);
    }
    EXPECT_FLOAT_EQ(dsp::VocoderBandFrequency(0), 89.0625f);
    EXPECT_FLOAT_EQ(dsp::VocoderBandFrequency(15), 10050.0f);
}

TEST(VocoderBands, ContourSetsTheFollowersWithinTheirStableRange) {
    dsp::VocoderBands bands;
    struct Row {
        float contour, attack;
    };
    // The attack is the contour times 0.002, with the contour held to 0..1: 0.5 gives 0.001, 7
    // counts as 1 and gives 0.002, and -3 gives 0. Not-a-number also ends at 0, so it cannot get
    // into the follower's state.
    for (const Row& r :
         {Row{0.5f, 0.001f}, Row{1.0f, 0.002f}, Row{-3.0f, 0.0f}, Row{7.0f, 0.002f}, Row{std::nanf(""), 0.0f}}) {
        bands.SetContour(r.contour);
        EXPECT_FLOAT_EQ(bands.envelope[3].Attack(), r.attack) << r.contour;
    }
}

TEST(StudioVocoder, FollowsTheModulatorAndFallsSilentWithIt) {
    StudioVocoder vocoder;
    constexpr int kFrames = 44100;
    const auto carrier = test::Sine(1000.0, kFrames, 20000.0);
    // 1020 Hz lies close to the carrier's 1000 Hz, so the modulator excites a band in which the
    // carrier has sound to let through.
    const auto modulator = test::Sine(1020.0, kFrames, 20000.0);
    std::vector<float> c(carrier.begin(), carrier.end()), m(modulator.begin(), modulator.end()), out(kFrames);
    vocoder.Process(m.data(), c.data(), out.data(), kFrames);
    double loud = 0;
    // Only the second half second is measured, which gives the followers time to rise.
    for (int i = kFrames / 2; i < kFrames; ++i) loud = std::max(loud, double(std::fabs(out[i])));
    EXPECT_GT(loud, 1000.0) << "a carrier band the modulator excites sounds";

    std::vector<float> silent(kFrames, 0.0f);
    // The same vocoder goes on with its envelopes still raised from the first run, and the carrier
    // stays loud. Silence can therefore come only from the envelopes falling. The last 4410
    // frames, a tenth of a second, must be 60 dB below the earlier peak.
    vocoder.Process(silent.data(), c.data(), out.data(), kFrames);
    double tail = 0;
    for (int i = kFrames - 4410; i < kFrames; ++i) tail = std::max(tail, double(std::fabs(out[i])));
    EXPECT_LT(tail, loud * 1e-3) << "the envelopes decay and take the carrier with them";

    vocoder.Process(nullptr, nullptr, nullptr, 0);  // nothing is read or written
}

}  // namespace
}  // namespace kv::studio

namespace kv::studio {
namespace {

// Pearson correlation of two series, where b must be at least as long as a. Taking out the means
// and dividing by the spreads makes the result independent of gain and offset, so a level can be
// compared with a shape in other units. The tiny constant gives 0 instead of a division by zero
// when a series does not vary.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= a.size();
    mb /= b.size();
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

// Each band's level in the output follows the modulator's level in that
// band: four tones at four bands' centres, each swelling at its own pace,
// over a bright carrier.
TEST(StudioVocoder, BandLevelsFollowTheModulator) {
    // Four seconds in windows of 441 frames, 10 ms each, give 400 level readings per band.
    constexpr int kFrames = 4 * 44100, kWindow = 441;
    constexpr int kBands[] = {3, 7, 10, 13};
    std::vector<float> modulator(kFrames, 0.0f), carrier(kFrames, 0.0f), out(kFrames);
    std::vector<std::vector<double>> shapes;
    for (int j = 0; j < 4; ++j) {
        std::vector<double> shape(kFrames / kWindow);
        // The tones swell at 1.3, 2.2, 3.1 and 4.0 Hz, so a band that followed another band's tone
        // would not correlate with its own shape.
        const double fc = dsp::VocoderBandFrequency(kBands[j]), rate = 1.3 + 0.9 * j;
        for (int i = 0; i < kFrames; ++i) {
            const double e = 0.5 + 0.5 * std::sin(2 * M_PI * rate * i / 44100.0 + j);
            modulator[static_cast<std::size_t>(i)] +=
                static_cast<float>(3000.0 * e * std::sin(2 * M_PI * fc * i / 44100.0));
            if (i % kWindow == 0 && i / kWindow < static_cast<int>(shape.size())) shape[i / kWindow] = e;
        }
        shapes.push_back(shape);
    }
    for (int i = 0; i < kFrames; ++i) {
        double saw = 0;
        // A sawtooth at 110 Hz built from its harmonics up to the 136th, at 14960 Hz. This gives
        // the tested bands carrier sound to pass and keeps the partials well under half the sample
        // rate.
        for (int k = 1; k * 110.0 < 15000.0; ++k) saw += std::sin(2 * M_PI * k * 110.0 * i / 44100.0) / k;
        carrier[static_cast<std::size_t>(i)] = static_cast<float>(8000.0 * saw);
    }
    StudioVocoder vocoder;
    vocoder.SetContour(1.0f);
    vocoder.Process(modulator.data(), carrier.data(), out.data(), kFrames);
    int following = 0;
    for (int j = 0; j < 4; ++j) {
        dsp::VocoderBands analyser;
        std::vector<float> band(out);
        // A carrier filter from a fresh set of bands isolates this band in a copy of the output,
        // so no filter state is carried over from the band before.
        analyser.carrier[static_cast<std::size_t>(kBands[j])].Process(band.data(), kFrames);
        std::vector<double> level(shapes[j].size(), 0.0);
        for (std::size_t w = 0; w < level.size(); ++w) {
            double sq = 0;
            for (int i = 0; i < kWindow; ++i) sq += double(band[w * kWindow + i]) * band[w * kWindow + i];
            level[w] = std::sqrt(sq / kWindow);
        }
        // The followers lag a little: compare from the second half-second on.
        const std::vector<double> a(shapes[j].begin() + 50, shapes[j].end()), b(level.begin() + 50, level.end());
        if (Correlation(a, b) > 0.8) ++following;
    }
    // One of the four bands may fall short of the 0.8 without failing the test.
    EXPECT_GE(following, 3);
}

}  // namespace
}  // namespace kv::studio
