#include "bridge/dac/DAC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/sound/NullSoundDevice.h"
#include "testing/OtherThread.h"
#include "testing/WaitFor.h"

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

// A DAC whose feeder, once told to, stops after it has written a block of
// silence for the pause and before it hands the block over, until let go:
// the one place where a Start lands between what the feeder decided and what
// the device receives.
class HeldDac : public DAC {
public:
    using DAC::DAC;
    ~HeldDac() override {
        Release();
        Close();  // before this class goes: the feeder calls the override
    }
    void HoldNextSilence() {
        std::lock_guard lock(mutex_);
        hold_ = true;
        held_ = false;
    }
    bool WaitHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kv::test::kWaitBound, [&] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }

protected:
    void PauseSilenceWritten() override {
        std::unique_lock lock(mutex_);
        if (!hold_) return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !hold_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool held_ = false;
};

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

// The feeder is inside a block of pause silence when Start comes, and hands
// it over only after Start has dropped what was queued: that block is not
// played either, the first frames after the start are the source's.
TEST(Dac, AStartWhileTheFeederWritesPauseSilencePlaysTheSourceFirst) {
    NullSoundDevice device;
    CounterSource source;
    HeldDac dac(&device);
    dac.SetChannels(2);
    dac.SetBufferFrames(kFrames);
    dac.SetSource(&source);
    dac.Start();
    device.Advance(2 * kFrames);
    device.TakeCaptured();
    // Both blocks are queued again, from the source.
    const auto until = std::chrono::steady_clock::now() + kv::test::kWaitBound;
    while (source.calls.load() < 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(source.calls.load(), 4);
    dac.Pause();
    dac.HoldNextSilence();
    // Plays one queued block; the feeder fills the freed one with silence.
    device.Advance(kFrames);
    device.TakeCaptured();
    ASSERT_TRUE(dac.WaitHeld()) << "the feeder wrote no pause silence";
    dac.Start();
    dac.Release();
    device.Advance(kFrames);
    auto s = device.TakeCaptured();
    ASSERT_EQ(s.size(), std::size_t(2 * kFrames));
    EXPECT_NE(s.front(), 0) << "the silence written during the pause played first";
    for (std::size_t i = 2; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i - 2] + 1) << "frame " << i / 2;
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
