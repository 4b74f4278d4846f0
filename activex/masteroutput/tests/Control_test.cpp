// The control's state outside the playback thread: pitch and rate, the double
// buffer, peaks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "activex/masteroutput/MasterOutputControl.h"

namespace kv::masteroutput {
namespace {

TEST(MasterOutputRate, FollowsThePitchAsATape) {
    struct Case {
        std::int16_t pitch;
        std::int32_t rate;
    };
    for (const Case c :
         {Case{500, 44100}, Case{0, 22050}, Case{1000, 88200}, Case{250, 31183}, Case{-7, 22050}, Case{1200, 88200}}) {
        MasterOutputControl control{[] { return nullptr; }};
        control.SetPlaybackPitch(c.pitch);
        EXPECT_EQ(control.PlaybackRate(), c.rate) << c.pitch;
        EXPECT_EQ(RateForPitch(c.pitch), c.rate) << c.pitch;
    }
}

TEST(MasterOutputBuffers, HalvesFillInTurn) {
    MasterOutputControl control{[] { return nullptr; }};
    std::vector<std::int16_t> half(8820, 5);
    EXPECT_FALSE(control.AddPlaybackBuffer(half.data(), half.size()));  // no double buffer yet
    control.AddPlaybackNull();                                          // does nothing
    ASSERT_TRUE(control.SetPlaybackBufferlen(4410));
    EXPECT_EQ(control.HalfSize(), 17640u);
    EXPECT_EQ(control.WriteHalf(), 0u);
    EXPECT_TRUE(control.AddPlaybackBuffer(half.data(), half.size()));
    EXPECT_EQ(control.WriteHalf(), 1u);
    EXPECT_TRUE(control.AddPlaybackBuffer(half.data(), half.size()));
    EXPECT_EQ(control.WriteHalf(), 0u);
    control.AddPlaybackNull();
    EXPECT_EQ(control.WriteHalf(), 1u);
    // Fewer values than a half, or none: refused, the turn kept.
    EXPECT_FALSE(control.AddPlaybackBuffer(half.data(), half.size() - 1));
    EXPECT_FALSE(control.AddPlaybackBuffer(nullptr, half.size()));
    EXPECT_EQ(control.WriteHalf(), 1u);
    // A length that cannot be a buffer leaves none.
    for (std::int32_t bad : {0, -1, 0x7FFFFFFF}) {
        EXPECT_FALSE(control.SetPlaybackBufferlen(bad)) << bad;
        EXPECT_EQ(control.HalfSize(), 0u);
        EXPECT_FALSE(control.AddPlaybackBuffer(half.data(), half.size()));
    }
    EXPECT_EQ(control.GetAnimatorBufferLen(), 141120);
}

TEST(MasterOutputPeaks, ScaleIsLogarithmic) {
    struct Case {
        std::int32_t largest;
        std::int16_t peak;
    };
    for (const Case c : {Case{0, 0}, Case{32767, 999}, Case{32768, 1000}, Case{3641, 301}}) {
        EXPECT_EQ(PeakValue(c.largest), c.peak) << c.largest;
    }
}

// The animator buffer is memory the host may read; the test writes what the
// playback thread would: the audible position in the header, audio after it.
struct AnimatorView {
    explicit AnimatorView(MasterOutputControl& c)
        : audio(const_cast<std::int16_t*>(c.GetAnimatorBuffer())),
          position(reinterpret_cast<std::int32_t*>(audio) - 1) {}
    std::int16_t* audio;
    std::int32_t* position;
};

TEST(MasterOutputPeaks, ScanTheFramesFromTheAudiblePosition) {
    MasterOutputControl control{[] { return nullptr; }};
    AnimatorView view(control);
    // First call at position 0: a single byte has become audible, too few.
    control.AktualizePeeks();
    EXPECT_EQ(control.GetPeekLeft(), 0);
    // Position 400: 100 frames are scanned, from frame 100 on.
    view.audio[2 * 99] = -32768;  // before the position: not scanned
    *view.position = 400;
    control.AktualizePeeks();
    EXPECT_EQ(control.GetPeekLeft(), 0);
    // Frames 120 and on: 19 frames later nothing changes, 20 frames later
    // the scan runs from the new position.
    view.audio[2 * 125] = -32768;
    view.audio[2 * 126 + 1] = 3641;
    *view.position = 400 + 19 * 4;
    control.AktualizePeeks();
    EXPECT_EQ(control.GetPeekLeft(), 0);
    *view.position = 400 + 20 * 4;
    control.AktualizePeeks();
    EXPECT_EQ(control.GetPeekLeft(), 1000);
    EXPECT_EQ(control.GetPeekRight(), 301);
}

TEST(MasterOutputPeaks, ScanWrapsAtTheRingsEnd) {
    MasterOutputControl control{[] { return nullptr; }};
    AnimatorView view(control);
    *view.position = 141120 - 400;
    control.AktualizePeeks();  // a first scan, of silence
    EXPECT_EQ(control.GetPeekLeft(), 0);
    // 90 frames from frame 35270: 10 up to the end, 80 from the start.
    view.audio[2 * 35275] = 32767;
    view.audio[2 * 79 + 1] = 3641;
    view.audio[2 * 80 + 1] = 32767;  // one past the scan
    *view.position = 141120 - 40;
    control.AktualizePeeks();
    EXPECT_EQ(control.GetPeekLeft(), 999);
    EXPECT_EQ(control.GetPeekRight(), 301);
}

}  // namespace
}  // namespace kv::masteroutput

namespace kv::masteroutput {
namespace {

TEST(MasterOutputRender, BuffersMustHoldWhatTheChainReadsAndWrites) {
    MasterOutputControl control{[] { return nullptr; }};
    std::vector<std::int16_t> source{1, -2, 3, -4, 5, -6, 7, -8}, dest(8, 0);
    EXPECT_FALSE(control.RenderBuffer(source.data(), 8, dest.data(), 8));  // no length set
    control.SetBufferLen(8);
    EXPECT_EQ(control.GetDestBufferLen(), 8);
    EXPECT_FALSE(control.RenderBuffer(source.data(), 6, dest.data(), 8));
    EXPECT_FALSE(control.RenderBuffer(source.data(), 8, dest.data(), 7));
    EXPECT_EQ(dest, std::vector<std::int16_t>(8, 0));
    // An export in between sets a length of its own; the client's holds.
    ASSERT_TRUE(control.RenderBuffer(source.data(), 8, dest.data(), 8));
    EXPECT_EQ(dest, source);
}

}  // namespace
}  // namespace kv::masteroutput
