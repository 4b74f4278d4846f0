// Pitch marks, the pitch voice and the studio's voice player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/dsp/PitchMarks.h"
#include "effects/dsp/PitchVoice.h"
#include "effects/studio/VoicePlayer.h"
#include "effects/studio/tests/StudioTestSignals.h"

namespace kv::studio {
namespace {

using test::FrequencyOf;
using test::Sine;

TEST(PitchMarks, OnePeriodApartOnAPitchedSound) {
    const auto s = Sine(110.0, 44100);  // a period of 400.9 samples
    const auto marks = dsp::FindPitchMarks(s.data(), static_cast<std::int32_t>(s.size()));
    ASSERT_GT(marks.size(), 10u);
    // The best match may lie a few periods on (the crossings fall between
    // samples), never between them.
    const double period = 44100.0 / 110.0;
    // A gap of 802 samples, for instance, gives k = 2 and lies 0.2 from 2 * 400.9, so it passes. A
    // gap of 600 would also round to a whole number of periods but miss it by far more than one
    // sample.
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const std::int32_t d = marks[i] - marks[i - 1];
        EXPECT_GE(d, 200);
        EXPECT_LT(d, 2000);
        const double k = std::round(d / period);
        EXPECT_NEAR(d, k * period, 1.0) << i;
    }
}

TEST(PitchMarks, NoneWithoutCrossingsFarEnoughApart) {
    const std::vector<std::int16_t> silence(5000, 0);
    EXPECT_TRUE(dsp::FindPitchMarks(silence.data(), 5000).empty());
    const auto high = Sine(2000.0, 150);  // crossings, but all within 200 samples
    EXPECT_TRUE(dsp::FindPitchMarks(high.data(), 150).empty());
    EXPECT_TRUE(dsp::FindPitchMarks(nullptr, 0).empty());
}

TEST(PitchVoice, PitchRatiosFoldIntoTheOctaveAboveUnity) {
    struct Row {
        double ratio;
        std::uint32_t step;
    };
    // Steps are 16.16 fixed point, with 65536 as unity. 19 semitones lose an octave and become 7,
    // a step of 98193, while 8.0 folds down to 2.0 and stops there. 0.5 is below unity and is left
    // as it is. The last ratio uses a float slightly above 1/12, so it lands a hair over 2 and
    // must still give 131072, not fold to unity.
    for (const Row& r :
         {Row{std::pow(2.0, 19 / 12.0), static_cast<std::uint32_t>(std::pow(2.0, 7 / 12.0) * 65536.0)}, Row{0.5, 32768},
          Row{2.0, 131072}, Row{8.0, 131072}, Row{1.0, 65536}, Row{std::pow(2.0, 12 * double(0.083333336f)), 131072}}) {
        dsp::PitchVoice v;
        v.SetPitch(r.ratio);
        EXPECT_EQ(v.Step(), r.step) << r.ratio;
    }
}

TEST(PitchVoice, UnityPitchAndTimeCopiesTheSource) {
    const auto s = Sine(220.0, 3000);
    const auto marks = dsp::FindPitchMarks(s.data(), 3000);
    dsp::PitchVoice v;
    v.Bind(s.data(), 3000, &marks);
    std::vector<std::int16_t> out(4000);
    // The buffer has room for 4000 frames, but the source ends at 3000. The return value counts
    // the frames produced, not the frames asked for.
    EXPECT_EQ(v.ReadMono(out.data(), 4000), 3000);
    EXPECT_TRUE(std::equal(s.begin(), s.end(), out.begin()));
}

// Pitch and tempo change on their own: a 220 Hz tone read at a fifth up keeps
// its length, and at twice the tempo keeps its pitch.
TEST(PitchVoice, PitchAndTempoChangeIndependently) {
    constexpr int kFrames = 44100;
    const auto s = Sine(220.0, kFrames);
    const auto marks = dsp::FindPitchMarks(s.data(), kFrames);
    struct Row {
        double ratio, tempo;
        int frames;
        double hz;
    };
    // 220 Hz raised by seven semitones is 220 * 1.4983 = 329.63 Hz. Only the tempo column changes
    // the expected frame count.
    for (const Row& r : {Row{std::pow(2.0, 7 / 12.0), 1.0, kFrames, 329.63}, Row{1.0, 2.0, kFrames / 2, 220.0},
                         Row{1.0, 0.5, kFrames * 2, 220.0}, Row{2.0, 1.0, kFrames, 440.0}}) {
        SCOPED_TRACE(testing::Message() << r.ratio << " x " << r.tempo);
        dsp::PitchVoice v;
        v.Bind(s.data(), kFrames, &marks);
        v.SetPitch(r.ratio);
        v.SetTimeRatio(r.tempo);
        // Three times the source length exceeds the longest row, which doubles it at tempo 0.5, so
        // the end of the source stops the read and not the end of the buffer.
        std::vector<std::int16_t> out(static_cast<std::size_t>(kFrames * 3));
        const std::int32_t n = v.ReadMono(out.data(), kFrames * 3);
        EXPECT_NEAR(n, r.frames, 1000) << "length follows the tempo alone";
        // The window starts 2000 frames in and, with the longest lag of about 552 added, ends near
        // 10552. That stays inside even the shortest output of about 22050 frames.
        EXPECT_NEAR(FrequencyOf(out, 2000, 8000), r.hz, r.hz * 0.005);
    }
}

TEST(PitchVoice, WithoutMarksItReadsStraightAndStaysInside) {
    const std::vector<std::int16_t> s = {5, 6, 7, 8};
    const std::vector<std::int32_t> none;
    for (double ratio : {1.5, 0.7}) {
        for (double tempo : {0.5, 1.0, 2.0}) {
            dsp::PitchVoice v;
            v.Bind(s.data(), 4, &none);
            v.SetPitch(ratio);
            v.SetTimeRatio(tempo);
            std::int16_t out[64] = {};
            const std::int32_t n = v.ReadMono(out, 64);
            // Tempo 0.5 stretches four source samples to at most eight frames, and the faster
            // tempos yield fewer, so one bound serves all six combinations.
            EXPECT_LE(n, 8) << ratio << " " << tempo;
            // Interpolation weighs a sample by 65535/65536 at most.
            for (std::int32_t i = 0; i < n; ++i) EXPECT_TRUE(out[i] >= 4 && out[i] <= 8) << out[i];
        }
    }
}

TEST(VoicePlayer, VoicesAreSilentUntilEnabledAndGoByInterval) {
    const auto s = Sine(220.0, 4410);
    VoicePlayer p;
    p.Load(s.data(), 4410);
    p.AddVoice(0);
    p.AddVoice(7);
    p.AddVoice(7);
    std::vector<std::int32_t> out(4410);
    // Disabled voices still count as frames read: the call reports the full length and writes
    // zeros.
    EXPECT_EQ(p.Read(out.data(), 4410), 4410);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int32_t v) { return v == 0; }));

    // The silent read used up the sample, so the position must return to the start before the
    // output can be compared with the source.
    p.Rewind();
    p.EnableVoice(0, true);
    EXPECT_EQ(p.Read(out.data(), 4410), 4410);
    EXPECT_TRUE(std::equal(s.begin(), s.end(), out.begin()));

    // Voices are removed by interval, not by position. Both sevens go and the voice at interval 0
    // remains.
    p.DelVoice(7);
    EXPECT_EQ(p.VoiceCount(), 1u) << "both voices of the interval go";
    p.DelVoices();
    EXPECT_EQ(p.VoiceCount(), 0u);
}

TEST(VoicePlayer, ALoopingReadFillsEveryFrame) {
    const std::vector<std::int16_t> s = {1, 2, 3};
    VoicePlayer p;
    p.Load(s.data(), 3);
    p.AddVoice(0);
    p.EnableVoices(true);
    p.SetLoop(true);
    std::int32_t out[8] = {};
    EXPECT_EQ(p.Read(out, 8), 8);
    EXPECT_EQ((std::vector<std::int32_t>(out, out + 8)), (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3, 1, 2}));

    // Nothing is loaded here, so each pass of the loop would yield no frames. Read has to give up
    // on an empty pass or it would never fill the buffer or return.
    VoicePlayer empty;
    empty.AddVoice(0);
    empty.SetLoop(true);
    EXPECT_EQ(empty.Read(out, 8), 0) << "an empty sample ends the loop";
}

TEST(VoicePlayer, ExchangingSettingsMovesHarmoniesAndTranspositions) {
    const auto s = Sine(220.0, 4410);
    VoicePlayer a, b;
    for (VoicePlayer* p : {&a, &b}) {
        p->Load(s.data(), 4410);
        p->AddVoice(0);
        p->AddVoice(5);
    }
    // EnableVoice takes an interval while Voice() takes a position, so interval 5 is Voice(1) in
    // the checks below.
    a.EnableVoice(5, true);
    a.TransposeBy(3);
    b.EnableVoice(0, true);
    a.ExchangeVoiceSettings(b);
    EXPECT_TRUE(a.Voice(0).enabled);
    EXPECT_FALSE(a.Voice(1).enabled);
    EXPECT_FALSE(b.Voice(0).enabled);
    EXPECT_TRUE(b.Voice(1).enabled);
    EXPECT_EQ(a.Transpose(), 0);
    EXPECT_EQ(b.Transpose(), 3);
    // Voice 0 has interval 0, so its step comes from the transposition alone: 1.18921 * 65536,
    // truncated to 77935. Swapping the stored number without updating the voices would leave the
    // old step.
    EXPECT_EQ(b.Voice(0).Step(), static_cast<std::uint32_t>(std::pow(2.0, 3 / 12.0) * 65536.0))
        << "the voices sound the transposition they now carry";
    EXPECT_EQ(a.Voice(0).Step(), dsp::PitchVoice::kUnityStep);
}

}  // namespace
}  // namespace kv::studio
