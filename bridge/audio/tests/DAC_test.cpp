#include "bridge/dac/DAC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "platform/sound/NullSoundDevice.h"
#include "testing/OtherThread.h"

using kv::sound::NullSoundDevice;

namespace {

constexpr int kFrames = 64;

// Writes a running frame counter (1, 2, 3, ...) into both channels; can be
// told to write fewer frames than asked or to throw once.
class CounterSource : public SoundSource {
public:
    int Render(std::int16_t* out, int n) override {
        calls.fetch_add(1);
        if (throwOnce.exchange(false)) throw std::runtime_error("source failed");
        const int count = std::min(n, limit.load());
        for (int i = 0; i < count; ++i) {
            const auto v = std::int16_t(++next);
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        return count;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> throwOnce{false};
    std::atomic<int> limit{1 << 30};
    int next = 0;  // feeder thread only
};

class DacTest : public ::testing::Test {
protected:
    void SetUp() override {
        dac.SetSampleRate(44100);
        dac.SetBufferFrames(kFrames);
        dac.SetChannels(2);
        dac.SetSource(&source);
    }
    // Plays n blocks and returns the left channel.
    std::vector<std::int16_t> Play(int blocks) {
        device.Advance(blocks * kFrames);
        auto s = device.TakeCaptured();
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i < s.size(); i += 2) left.push_back(s[i]);
        return left;
    }
    NullSoundDevice device;
    CounterSource source;
    DAC dac{&device};
};

// Calls into its DAC from the feeder, inside Render, and plays silence.
class CallingSource : public SoundSource {
public:
    CallingSource(DAC& dac, std::function<void(DAC&)> call) : dac_(dac), call_(std::move(call)) {}
    int Render(std::int16_t* out, int n) override {
        if (call_) call_(dac_);
        std::fill(out, out + 2 * n, std::int16_t(0));
        return n;
    }

private:
    DAC& dac_;
    std::function<void(DAC&)> call_;
};

// Makes a playing DAC on this thread, then calls into it from its feeder or
// from a thread of its own.
void CallOffTheOwner(bool fromFeeder, const std::function<void(DAC&)>& call) {
    NullSoundDevice device;
    DAC dac(&device);
    CallingSource source(dac, fromFeeder ? call : nullptr);
    dac.SetChannels(2);
    dac.SetBufferFrames(kFrames);
    dac.SetSource(&source);
    dac.Start();
    if (fromFeeder) {
        device.Advance(kFrames);
    } else {
        kv::test::OnOtherThread([&] { call(dac); });
    }
}

bool AllZero(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (v[i] != 0) return false;
    return true;
}

}  // namespace

TEST_F(DacTest, FeederKeepsTheDeviceFedWithTheSourcesFrames) {
    dac.Start();
    auto left = Play(4);
    ASSERT_EQ(left.size(), std::size_t(4 * kFrames));
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], std::int16_t(i + 1)) << i;
    EXPECT_TRUE(dac.IsPlaying());
    EXPECT_TRUE(dac.IsEnabled());
}

TEST_F(DacTest, PauseWritesSilenceAndStartResumesWithoutReopening) {
    dac.Start();
    Play(2);
    dac.Pause();
    const int callsAtPause = source.calls.load();
    // Up to two blocks were written before the pause; everything after is silence.
    auto paused = Play(5);
    EXPECT_TRUE(AllZero(paused, 2 * kFrames, paused.size()));
    EXPECT_EQ(source.calls.load(), callsAtPause);
    dac.Start();
    auto resumed = Play(4);
    EXPECT_EQ(device.OutputsCreated(), 1);
    EXPECT_GT(source.calls.load(), callsAtPause);
    EXPECT_NE(resumed.back(), 0);
    // The silence queued while paused is dropped: the source sounds at once.
    EXPECT_NE(resumed.front(), 0) << "the blocks queued during the pause played first";
}

TEST_F(DacTest, ShortFillIsPaddedWithZeros) {
    source.limit = kFrames / 4;
    dac.Start();
    auto left = Play(3);
    for (int block = 0; block < 3; ++block) {
        const std::size_t first = std::size_t(block * kFrames);
        EXPECT_NE(left[first], 0);
        EXPECT_TRUE(AllZero(left, first + kFrames / 4, first + kFrames)) << "block " << block;
    }
}

TEST_F(DacTest, SourceReturningNothingGivesSilence) {
    source.limit = 0;
    dac.Start();
    auto left = Play(3);
    EXPECT_TRUE(AllZero(left, 0, left.size()));
}

TEST_F(DacTest, ThrowingSourceSilencesUntilTheNextStart) {
    source.throwOnce = true;
    dac.Start();
    auto left = Play(4);
    EXPECT_TRUE(AllZero(left, 0, left.size()));
    EXPECT_FALSE(dac.IsEnabled());
    EXPECT_EQ(source.calls.load(), 1);
    dac.Start();
    auto again = Play(4);
    EXPECT_NE(again.back(), 0);
    EXPECT_EQ(device.OutputsCreated(), 1);
}

TEST_F(DacTest, ChangingTheFormatStopsUntilTheNextStart) {
    dac.Start();
    Play(1);
    dac.SetBufferFrames(kFrames * 2);
    EXPECT_FALSE(dac.IsPlaying());
    EXPECT_EQ(device.OutputsAlive(), 0);
    EXPECT_TRUE(Play(2).empty());
    dac.Start();
    EXPECT_EQ(device.OutputsCreated(), 2);
    device.Advance(kFrames * 2);
    EXPECT_EQ(device.TakeCaptured().size(), std::size_t(2 * kFrames * 2));
}

TEST(Dac, WithoutSourceTheBaseFillPlaysSilence) {
    NullSoundDevice device;
    DAC dac(&device);
    dac.SetBufferFrames(kFrames);
    dac.Start();
    device.Advance(2 * kFrames);
    auto s = device.TakeCaptured();
    ASSERT_EQ(s.size(), std::size_t(2 * kFrames));  // one channel
    EXPECT_TRUE(AllZero(s, 0, s.size()));
    EXPECT_TRUE(dac.IsEnabled());
}

TEST(Dac, RefusedFormatThrowsTheBufferMessage) {
    NullSoundDevice device;
    DAC dac(&device);
    dac.SetSampleRate(0);
    try {
        dac.Start();
        FAIL() << "no throw";
    } catch (const char* message) {
        EXPECT_STREQ(message, "DAC - CreateSoundBuffer");
    }
    EXPECT_FALSE(dac.IsPlaying());
}

TEST(Dac, CloseWhileTheDeviceIsIdleEndsTheFeeder) {
    // Nothing advances the clock: the feeder waits for a free block, and Close
    // must still end it and return.
    NullSoundDevice device;
    CounterSource source;
    {
        DAC dac(&device);
        dac.SetChannels(2);
        dac.SetBufferFrames(kFrames);
        dac.SetSource(&source);
        dac.Start();
    }
    EXPECT_EQ(device.OutputsAlive(), 0);
}

// The owner's operations are not guarded against other threads: from another
// thread one races the owner, and from the feeder Pause would wait for the
// fill it is called in and Close would join the feeder itself. The Debug
// build stops at the call instead.
TEST(DacDeathTest, OwnerOperationsOffTheOwnersThreadStop) {
#if defined(KV_THREAD_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        bool fromFeeder;
        std::function<void(DAC&)> call;
    } cases[] = {
        {"Start from another thread", false, [](DAC& d) { d.Start(); }},
        {"SetBufferFrames from another thread", false, [](DAC& d) { d.SetBufferFrames(kFrames * 2); }},
        {"SetSource from another thread", false, [](DAC& d) { d.SetSource(nullptr); }},
        {"Pause from the feeder", true, [](DAC& d) { d.Pause(); }},
        {"Close from the feeder", true, [](DAC& d) { d.Close(); }},
    };
    for (const auto& c : cases) EXPECT_DEATH(CallOffTheOwner(c.fromFeeder, c.call), "off the owner_ thread") << c.name;
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}
