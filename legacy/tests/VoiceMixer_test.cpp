/*
 * Runs the voice mixer mostly without a device: a test creates a voice, writes bytes into its
 * ring, starts it and pulls frames with Render, so the output can be compared sample by sample.
 * Ring sizes, write offsets and cursors are in bytes, while rendering is counted in stereo frames.
 * The conversion of volume and pan to gains is checked on its own. The last test plays through a
 * null sound device and examines what it captured.
 */
#include "legacy/engine/VoiceMixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "legacy/engine/VoiceGain.h"
#include "platform/sound/NullSoundDevice.h"

using namespace kv::legacy;

namespace {

// Low byte first, as the ring holds 16-bit samples. Going through the unsigned type keeps the bits
// of negative ones: -1 becomes FF FF.
std::vector<std::uint8_t> Bytes16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

// A frame is a left and a right sample, so left samples sit at even places. Each call moves the
// playing voices on, and the next one continues from there.
std::vector<std::int16_t> RenderFrames(VoiceMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out);
    return out;
}

}  // namespace

TEST(VoiceGain, VolumeAndPanTable) {
    struct Case {
        int volume, pan;
        float left, right;
    };
    // Levels are hundredths of a decibel, so the gain is 10^(level / 2000): -2000 gives 0.1 and
    // -600 gives 0.501187. A negative pan lowers the right side, a positive one the left, and
    // volume multiplies in: -2000 with -2000 leaves 0.1 and 0.01.
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f},        {0, kPanLeft, 1.0f, 0.0f},      {0, kPanRight, 0.0f, 1.0f},
        {0, kPanMute, 0.0f, 0.0f}, {-2000, 0, 0.1f, 0.1f},         {0, -600, 1.0f, 0.501187f},
        {0, 2000, 0.1f, 1.0f},     {kVolumeSilent, 0, 0.0f, 0.0f}, {-2000, -2000, 0.1f, 0.01f},
    };
    for (const Case& c : cases) {
        const ChannelGains g = PanGains(c.volume, c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-5) << c.volume << " " << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-5) << c.volume << " " << c.pan;
    }
}

TEST(VoiceMixer, PlaysAStereoRingAtItsRateAndCountsWraps) {
    VoiceMixer mixer(nullptr);
    ASSERT_TRUE(mixer.Create(1, 2, 16));  // four frames
    ASSERT_TRUE(mixer.Write(1, 0, Bytes16({1, -1, 2, -2, 3, -3, 4, -4})));
    ASSERT_TRUE(mixer.Play(1, true));
    const auto out = RenderFrames(mixer, 6);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3, 4, -4, 1, -1, 2, -2}));
    // Six frames from a ring of four end two frames into the second pass, and two stereo frames
    // are 8 bytes.
    EXPECT_EQ(mixer.GetCursors(1)->play, 8u);
    EXPECT_EQ(mixer.Wraps(1), 1u);
}

TEST(VoiceMixer, ResamplesLinearlyAndMovesTheCursorByTheConsumedFrames) {
    VoiceMixer mixer(nullptr);
    ASSERT_TRUE(mixer.Create(4, 1, 8));  // mono, four frames
    ASSERT_TRUE(mixer.Write(4, 0, Bytes16({0, 100, 200, 300})));
    // Half the output rate: each output frame moves the voice on by half a frame, so four of them
    // use up two.
    ASSERT_TRUE(mixer.SetFrequency(4, 22050));
    ASSERT_TRUE(mixer.Play(4, true));
    const auto out = RenderFrames(mixer, 4);
    // A mono voice plays in both channels; half the rate gives the midpoints.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 50, 50, 100, 100, 150, 150}));
    EXPECT_EQ(mixer.GetCursors(4)->play, 4u);  // two frames of two bytes
}

TEST(VoiceMixer, AVoicePlayedOnceStopsAtTheRingEnd) {
    VoiceMixer mixer(nullptr);
    ASSERT_TRUE(mixer.Create(2, 1, 4));
    ASSERT_TRUE(mixer.Write(2, 0, Bytes16({1000, 2000})));
    ASSERT_TRUE(mixer.Play(2, false));
    const auto out = RenderFrames(mixer, 4);
    // Even places are the left samples of frames 0 to 3: two from the ring, then silence once it
    // has ended.
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[2], 2000);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[6], 0);
    EXPECT_FALSE(mixer.IsPlaying(2));
}

TEST(VoiceMixer, SumsVoicesWithSaturationAndTheOutputLevel) {
    VoiceMixer mixer(nullptr);
    for (int v : {1, 2}) {
        ASSERT_TRUE(mixer.Create(v, 1, 4));
        ASSERT_TRUE(mixer.Write(v, 0, Bytes16({30000, -30000})));
        ASSERT_TRUE(mixer.Play(v, true));
    }
    auto out = RenderFrames(mixer, 2);
    // 30000 + 30000 is 60000, held to 32767; the negative sum is held to -32768 instead of
    // wrapping round.
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, 32767, -32768, -32768}));
    ASSERT_TRUE(mixer.SetPan(2, kPanMute));
    // Half the full level. Voice 2 is muted and the two-frame rings are back at their start, so
    // 30000 from voice 1 alone becomes 15000.
    mixer.SetOutputLevel(32768);
    out = RenderFrames(mixer, 1);
    EXPECT_NEAR(out[0], 15000, 1);
}

TEST(VoiceMixer, RefusesWhatNoVoiceCouldDo) {
    VoiceMixer mixer(nullptr);
    EXPECT_FALSE(mixer.Create(0, 2, 64));
    EXPECT_FALSE(mixer.Create(29, 2, 64));
    EXPECT_FALSE(mixer.Create(3, 3, 64));
    EXPECT_FALSE(mixer.Write(3, 0, Bytes16({1})));  // not created
    ASSERT_TRUE(mixer.Create(3, 2, 8));
    // Five samples are 10 bytes for a ring of 8.
    EXPECT_FALSE(mixer.Write(3, 0, Bytes16({1, 2, 3, 4, 5})));  // more than the ring
    EXPECT_FALSE(mixer.SetFrequency(3, 99));
    EXPECT_FALSE(mixer.SetFrequency(3, 100001));
    EXPECT_FALSE(mixer.SetPan(3, 10002));
    // Volume only attenuates: 0 is full gain, so a positive value is refused.
    EXPECT_FALSE(mixer.SetVolume(3, 1));
    // Closing takes the voice back to not created, so its cursors become an empty optional instead
    // of old values.
    mixer.Close(3);
    EXPECT_FALSE(mixer.Created(3));
    EXPECT_FALSE(mixer.GetCursors(3).has_value());
}

TEST(VoiceMixer, VoicesStartedTogetherPlayInTheSameFrameOnTheDevice) {
    kv::sound::NullSoundDevice device;
    VoiceMixer mixer(&device, 64);
    ASSERT_TRUE(mixer.OutputOpen());
    std::vector<std::int16_t> impulse(200, 0);
    // A single loud sample in a 200-frame ring makes the start visible: voices one frame apart
    // would give two hits of 1000 instead of one of 2000.
    impulse[0] = 1000;
    for (int v : {1, 3}) {
        ASSERT_TRUE(mixer.Create(v, 1, 400));
        ASSERT_TRUE(mixer.Write(v, 0, Bytes16(impulse)));
    }
    const int both[] = {1, 3};
    ASSERT_TRUE(mixer.PlayTogether(both, true));
    device.Advance(1024);
    const auto played = device.TakeCaptured();
    int hits = 0;
    for (std::size_t i = 0; i < played.size(); i += 2) {
        if (played[i] != 0) {
            EXPECT_EQ(played[i], 2000);  // both impulses in one frame
            ++hits;
        }
    }
    // Without this, a capture of pure silence would pass, as the loop would have checked nothing.
    EXPECT_GE(hits, 1);
}
