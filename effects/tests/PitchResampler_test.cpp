/*
 * Pins down how a pitch value becomes a resampling ratio, how that ratio sets the output length,
 * and how the mono and stereo resamplers place their output on the input. Each test sets the pitch
 * first, because both the length and the samples written follow from it.
 */
#include "effects/effectbay/PitchResampler.h"

#include <gtest/gtest.h>

using kv::rack::PitchResampler;

TEST(PitchResampler, PitchSetsTheRatio) {
    PitchResampler p;
    EXPECT_EQ(p.Ratio(), 1.0);  // fresh: 1:1 although the pitch reads 0
    EXPECT_EQ(p.Pitch(), 0);
    struct Case {
        std::int32_t arg;
        std::int16_t pitch;
        double ratio;
    };
    // The pitch is cut to 16 bits before it is held to 0..1000: 65536 + 500 reads back as 500,
    // where clamping first would give 1000.
    for (const Case& c : {Case{500, 500, 1.0},
                          {0, 0, 2.0},
                          {1000, 1000, 0.5},
                          {-7, 0, 2.0},
                          {1200, 1000, 0.5},
                          {65536 + 500, 500, 1.0}}) {
        p.SetPitch(c.arg);
        EXPECT_EQ(p.Pitch(), c.pitch) << c.arg;
        EXPECT_DOUBLE_EQ(p.Ratio(), c.ratio) << c.arg;
    }
}

TEST(PitchResampler, NewLength) {
    PitchResampler p;
    p.SetPitch(0);
    EXPECT_EQ(p.NewLength(4410), 8820);
    p.SetPitch(1000);
    EXPECT_EQ(p.NewLength(4410), 2204);  // 2205 with bit 0 cleared
    EXPECT_EQ(p.NewLength(1), 0);
    EXPECT_EQ(p.NewLength(0), 0);
}

TEST(PitchResampler, UnityCopies) {
    PitchResampler p;
    p.SetPitch(500);
    const std::int16_t mono[4] = {1, -2, 300, -32768};
    std::int16_t out[4] = {};
    p.ResampleMono(mono, 4, out);
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), std::vector<std::int16_t>(mono, mono + 4));
    const std::int16_t st[8] = {1, 2, 3, 4, 5, 6, 32767, -32768};
    std::int16_t so[8] = {};
    p.ResampleStereo(st, 8, so);
    EXPECT_EQ(std::vector<std::int16_t>(so, so + 8), std::vector<std::int16_t>(st, st + 8));
}

// First and last samples land on each other, so five samples into ten step by 4/9: o[3] sits at
// 1.333, between 100 and 200, and truncates to 133.
TEST(PitchResampler, MonoIsEndAligned) {
    PitchResampler p;
    p.SetPitch(0);  // ratio 2
    const std::int16_t one[1] = {1234};
    std::int16_t out[2] = {};
    p.ResampleMono(one, 1, out);
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[1], 1234);
    const std::int16_t ramp[5] = {0, 100, 200, 300, 400};
    std::int16_t o[10] = {};
    p.ResampleMono(ramp, 5, o);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[9], 400);
    EXPECT_EQ(o[3], 133);  // 3/9 of the way: 133.3
}

// Lengths count samples, not frames. Four frames become eight at a step of 0.5, so the last one
// falls at 3.5, past the input's end, and repeats frame 3.
TEST(PitchResampler, StereoIsStartAlignedWithAConstantStep) {
    PitchResampler p;
    p.SetPitch(0);
    const std::int16_t in[8] = {0, 0, 100, -100, 200, -200, 300, -300};
    std::int16_t out[16];
    p.ResampleStereo(in, 8, out);
    const std::int16_t want[16] = {0, 0, 50, -50, 100, -100, 150, -150, 200, -200, 250, -250, 300, -300, 300, -300};
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 16), std::vector<std::int16_t>(want, want + 16));
}

TEST(PitchResampler, NothingToWriteAndLessThanAFrame) {
    PitchResampler p;
    p.SetPitch(1000);
    std::int16_t out[2] = {77, 77};
    const std::int16_t one[1] = {5};
    p.ResampleMono(one, 1, out);
    EXPECT_EQ(out[0], 77);  // new length 0: nothing written
    p.SetPitch(0);
    p.ResampleStereo(one, 1, out);  // half a frame in, one frame out, nothing to read from
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}
