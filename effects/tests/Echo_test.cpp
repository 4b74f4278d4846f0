#include "effects/dsp/Echo.h"

#include <gtest/gtest.h>

using kv::dsp::Echo;
using kv::dsp::Flavour;

TEST(Echo, StartsWithPatternFive) {
    const Echo e;
    EXPECT_EQ(e.Delay(), 14175);
    EXPECT_EQ(e.Feedback(), 64);
    EXPECT_EQ(e.FXVolume(), 64);
    EXPECT_EQ(e.TapCount(), 4);
    const std::int16_t mult[4] = {1, 3, 4, 6}, level[4] = {0xF0, 0x0F, 0xF4, 0x4F};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.TapMultiple(i), mult[i]);
        EXPECT_EQ(e.TapLevel(i), level[i]);
    }
}

TEST(Echo, SetterClamps) {
    Echo e;
    for (auto [arg, want] : {std::pair{0, 1}, {-7, 1}, {1, 1}, {5000, 5000}, {87380, 87380}, {1000000, 87380}}) {
        e.SetDelayTime(arg);
        EXPECT_EQ(e.Delay(), want) << arg;
    }
    for (auto [arg, want] : {std::pair{-1, 0}, {0, 0}, {500, 64}, {1000, 128}, {5000, 128}, {7, 0}, {8, 1}}) {
        e.SetFeedback(arg);
        EXPECT_EQ(e.Feedback(), want) << arg;
        e.SetFXVolume(arg);
        EXPECT_EQ(e.FXVolume(), want) << arg;
    }
}

TEST(Echo, UnknownPatternsKeepTheTaps) {
    Echo e;
    e.SetPattern(14);
    for (std::int16_t p : {0, 6, 7, 8, 9, 10, 16, -1}) {
        e.SetPattern(p);
        EXPECT_EQ(e.TapCount(), 4) << p;
        EXPECT_EQ(e.TapMultiple(1), 2) << p;
        EXPECT_EQ(e.TapLevel(1), 0x44) << p;
    }
    e.SetPattern(3);
    EXPECT_EQ(e.TapCount(), 3);
    EXPECT_EQ(e.TapMultiple(2), 4);
}

TEST(Echo, FaderPicksTheNoteLength) {
    struct Case {
        std::int16_t position;
        float bpm;
        std::int32_t samples;
    };
    const Case cases[] = {
        {82, 125.0f, 2646},                           // 1/32 of a 125 bpm whole note (84672 samples)
        {83, 125.0f, 5292},                           // 1/16
        {852, 125.0f, 63504},                         // 3/4
        {853, 125.0f, 84672},                         // whole note
        {1000, 125.0f, 84672}, {1000, 60.0f, 87380},  // a whole note at 60 bpm is longer than the history allows
    };
    for (const Case& c : cases) {
        Echo e;
        e.SetDelayTimeFader(c.position, c.bpm);
        EXPECT_EQ(e.Delay(), c.samples) << c.position << " @ " << c.bpm;
    }
    Echo e;
    e.SetDelayTime(777);
    e.SetQDelayTime(0.0f, 1, 4);  // no tempo: no note length, the delay stays
    e.SetQDelayTime(120.0f, 1, 0);
    EXPECT_EQ(e.Delay(), 777);
}

TEST(Echo, ImpulseResponseFollowsThePatternTable) {
    for (Flavour flavour : {Flavour::Studio, Flavour::Rack}) {
        Echo e(flavour);
        e.SetPattern(14);  // taps at 1, 2, 4, 5 x delay, levels FF 44 88 22
        e.SetDelayTime(100);
        e.SetFeedback(0);
        e.SetFXVolume(1000);
        std::vector<std::int32_t> in(700, 0), out(700);
        in[0] = 10000;
        e.Process(in.data(), out.data(), 700);
        // Weight = level & 0xF0; one tap: 10000 * w / 255 (the rack truncates
        // the same sum in floating point), wet at 128/128.
        EXPECT_EQ(out[0], 10000);
        EXPECT_EQ(out[100], 10000 * 0xF0 / 255);
        EXPECT_EQ(out[200], 10000 * 0x40 / 255);
        EXPECT_EQ(out[300], 0);
        EXPECT_EQ(out[400], 10000 * 0x80 / 255);
        EXPECT_EQ(out[500], 10000 * 0x20 / 255);
        EXPECT_EQ(out[600], 0);
        // Feedback 0: the history holds only the dry signal.
        EXPECT_EQ(e.History(0), 10000);
        EXPECT_EQ(e.History(100), 0);
    }
}

TEST(Echo, ZeroWetPassesTheInputWhileTheHistoryFills) {
    Echo e;
    e.SetFXVolume(0);
    e.SetDelayTime(10);
    std::vector<std::int32_t> in(100), out(100);
    for (int i = 0; i < 100; ++i) in[static_cast<std::size_t>(i)] = i * 37 - 1000;
    e.Process(in.data(), out.data(), 100);
    EXPECT_EQ(out, in);
    EXPECT_NE(e.History(15), in[15]);  // feedback 64 added the first tap
    // In place is the same routine.
    e.Reset();
    auto io = in;
    e.Process(io.data(), io.data(), 100);
    EXPECT_EQ(io, in);
}
