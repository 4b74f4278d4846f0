#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SdlSoundDevice.h"
#include "testing/TempFolder.h"

using namespace kv::sound;

namespace {

constexpr OutputFormat kSmall{2, 44100, 64};

// A feeder that fills every block with its block number, until stopped, and
// hands it over with the era the test last set.
class CountingFeeder {
public:
    explicit CountingFeeder(SoundOutput& out) : out_(out), thread_([this] { Run(); }) {}
    ~CountingFeeder() {
        out_.Stop();
        thread_.join();
    }
    int Blocks() const { return blocks_.load(); }
    std::atomic<std::uint64_t> era{0};

private:
    void Run() {
        while (std::int16_t* block = out_.AcquireBlock()) {
            const std::uint64_t blockEra = era.load();
            const int n = ++blocks_;
            for (std::size_t i = 0; i < out_.BlockSamples(); ++i) block[i] = std::int16_t(n);
            out_.PublishBlock(blockEra);
        }
    }
    SoundOutput& out_;
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

// A feeder that fills every block with one value, until stopped.
class SteadyFeeder {
public:
    SteadyFeeder(SoundOutput& out, std::int16_t value) : out_(out), value_(value), thread_([this] { Run(); }) {}
    ~SteadyFeeder() {
        out_.Stop();
        thread_.join();
    }

private:
    void Run() {
        while (std::int16_t* block = out_.AcquireBlock()) {
            for (std::size_t i = 0; i < out_.BlockSamples(); ++i) block[i] = value_;
            out_.PublishBlock();
        }
    }
    SoundOutput& out_;
    const std::int16_t value_;
    std::thread thread_;
};

std::vector<int> LogLines(const std::filesystem::path& log) {
    std::vector<int> out;
    std::ifstream in(log);
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

}  // namespace

TEST(NullSoundDevice, PlaysBlocksInTheOrderTheFeederWroteThem) {
    NullSoundDevice device;
    auto out = device.CreateOutput(kSmall);
    ASSERT_NE(out, nullptr);
    CountingFeeder feeder(*out);
    out->Play();
    device.Advance(3 * kSmall.blockFrames + 10);
    auto played = device.TakeCaptured();
    ASSERT_EQ(played.size(), std::size_t(2 * (3 * kSmall.blockFrames + 10)));
    for (int block = 0; block < 4; ++block) {
        const std::size_t first = std::size_t(block * kSmall.blockFrames * 2);
        EXPECT_EQ(played[first], block + 1) << "block " << block;
    }
    EXPECT_EQ(out->UnderrunFrames(), 0u);
    // The feeder is never more than two blocks ahead of the device.
    EXPECT_LE(feeder.Blocks(), 6);
}

// The blocks queued when the owner discards their era are not played (the
// one playing stops where it is): the next frames come from the block the
// feeder writes after it.
TEST(NullSoundDevice, DiscardedBlocksAreNotPlayedAndTheFeederFillsAfresh) {
    NullSoundDevice device;
    auto out = device.CreateOutput(kSmall);
    CountingFeeder feeder(*out);
    out->Play();
    device.Advance(10);
    ASSERT_EQ(device.TakeCaptured().front(), 1);
    // Blocks 1 and 2 are queued, 1 partly played.
    for (int i = 0; i < 5000 && feeder.Blocks() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int written = feeder.Blocks();
    feeder.era = 1;
    out->DiscardBefore(1);
    device.Advance(kSmall.blockFrames);
    const std::vector<std::int16_t> played = device.TakeCaptured();
    ASSERT_EQ(played.size(), std::size_t(2 * kSmall.blockFrames));
    EXPECT_GT(played.front(), written) << "a discarded block was played";
    EXPECT_EQ(played.back(), played.front()) << "the fresh block was not played whole";
}

// A block whose content was decided before the owner's discard but handed
// over after it (a feeder in the middle of a block when the owner moved on)
// is dropped when it arrives, whether the device was waiting or playing.
TEST(NullSoundDevice, ABlockOfADiscardedEraHandedOverLaterIsNotPlayed) {
    for (const bool playedBefore : {false, true}) {
        NullSoundDevice device;
        auto out = device.CreateOutput(kSmall);
        out->Play();
        auto fill = [&](std::int16_t value) {
            std::int16_t* block = out->AcquireBlock();
            std::fill(block, block + out->BlockSamples(), value);
        };
        if (playedBefore) {
            fill(5);
            out->PublishBlock(0);
            device.Advance(kSmall.blockFrames / 2);
        }
        fill(7);
        out->DiscardBefore(1);
        out->PublishBlock(0);
        device.TakeCaptured();
        // The feeder goes on on a thread of its own: with both blocks queued
        // it waits until the device has dropped them.
        std::thread next([&] {
            fill(8);
            out->PublishBlock(1);
        });
        device.Advance(kSmall.blockFrames);
        next.join();
        const std::vector<std::int16_t> played = device.TakeCaptured();
        ASSERT_EQ(played.size(), std::size_t(2 * kSmall.blockFrames));
        EXPECT_EQ(std::count(played.begin(), played.end(), std::int16_t(8)), std::ptrdiff_t(played.size()))
            << (playedBefore ? "after a block played in part" : "on a fresh output");
        EXPECT_EQ(out->UnderrunFrames(), 0u);
    }
}

TEST(NullSoundDevice, StoppedOutputPlaysNothingAndWakesTheFeeder) {
    NullSoundDevice device;
    auto out = device.CreateOutput(kSmall);
    {
        CountingFeeder feeder(*out);
        out->Play();
        device.Advance(kSmall.blockFrames);
    }  // the feeder's destructor stops the output and joins: AcquireBlock returned nullptr
    EXPECT_TRUE(out->IsStopped());
    device.TakeCaptured();
    device.Advance(kSmall.blockFrames);
    EXPECT_TRUE(device.TakeCaptured().empty());
}

TEST(NullSoundDevice, RealTimeClockPlaysSilenceWhenNoBlockIsReady) {
    NullSoundDevice device(NullSoundDevice::Clocking::RealTime);
    auto out = device.CreateOutput(kSmall);
    out->Play();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out->UnderrunFrames() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(out->UnderrunFrames(), 0u);
    out->Stop();
}

TEST(NullSoundDevice, RealTimeClockTicksOnlyWhileAnOutputPlays) {
    using namespace std::chrono_literals;
    NullSoundDevice device(NullSoundDevice::Clocking::RealTime);
    // No output, then a stopped one: an idle program's clock must not wake
    // every tick (it ran at 100 wake-ups a second before).
    std::this_thread::sleep_for(60ms);
    auto out = device.CreateOutput(kSmall);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(device.ClockTicks(), 0u);

    out->Play();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (device.ClockTicks() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    EXPECT_GE(device.ClockTicks(), 3u);
    EXPECT_GT(out->UnderrunFrames(), 0u);

    // Stop holds the device lock, so no tick plays after it returns.
    out->Stop();
    const std::uint64_t atStop = device.ClockTicks();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(device.ClockTicks(), atStop);

    // Playing again restarts the clock.
    out->Play();
    const auto again = std::chrono::steady_clock::now() + 5s;
    while (device.ClockTicks() == atStop && std::chrono::steady_clock::now() < again) std::this_thread::sleep_for(5ms);
    EXPECT_GT(device.ClockTicks(), atStop);
    out->Stop();
}

TEST(NullSoundDevice, CountsOutputs) {
    NullSoundDevice device;
    {
        auto a = device.CreateOutput(kSmall);
        auto b = device.CreateOutput(kSmall);
        EXPECT_EQ(device.OutputsAlive(), 2);
    }
    EXPECT_EQ(device.OutputsAlive(), 0);
    EXPECT_EQ(device.OutputsCreated(), 2);
    EXPECT_EQ(device.CreateOutput(OutputFormat{0, 44100, 64}), nullptr);
}

TEST(DefaultSoundDevice, EnvironmentForcesTheNullDevice) {
    // The test environment sets KV_SOUND_DEVICE=null.
    ASSERT_STREQ(std::getenv("KV_SOUND_DEVICE"), "null");
    EXPECT_EQ(DefaultSoundDevice().Name(), "null");
    auto out = DefaultSoundDevice().CreateOutput(OutputFormat{});
    EXPECT_NE(out, nullptr);
}

TEST(SdlSoundDevice, DummyDriverPlaysWhatTheFeederWrites) {
    // SDL_AUDIODRIVER=dummy in the test environment: a device that opens
    // without hardware and consumes in real time.
    auto device = SdlSoundDevice::TryOpen();
    if (!device) GTEST_SKIP() << "SDL audio does not start here";
    auto out = device->CreateOutput(kSmall);
    ASSERT_NE(out, nullptr);
    CountingFeeder feeder(*out);
    out->Play();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (feeder.Blocks() < 8 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(feeder.Blocks(), 8);
}

TEST(NullSoundDevice, RealTimeClockLogsEachTicksPeakWhilePlaying) {
    using namespace std::chrono_literals;
    kv::test::TempFolder folder("kv-levels");
    const std::filesystem::path log = folder.Path() / "levels";
    NullSoundDevice device(NullSoundDevice::Clocking::RealTime, log.string());
    auto out = device.CreateOutput(kSmall);
    {
        SteadyFeeder feeder(*out, -1200);
        out->Play();
        // Underruns log silence; the feeder's blocks their peak.
        const auto until = std::chrono::steady_clock::now() + 5s;
        auto heard = [&] {
            for (int v : LogLines(log))
                if (v == 1200) return true;
            return false;
        };
        while (!heard() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(heard());
    }  // stopped
    const std::vector<int> atStop = LogLines(log);
    for (int v : atStop) EXPECT_TRUE(v == 0 || v == 1200) << v;
    // A stopped output logs nothing more.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(LogLines(log).size(), atStop.size());
}

TEST(NullSoundDevice, ALevelLogThatCannotBeWrittenLeavesTheDevicePlaying) {
    using namespace std::chrono_literals;
    kv::test::TempFolder folder("kv-levels");
    NullSoundDevice device(NullSoundDevice::Clocking::RealTime, (folder.Path() / "missing" / "levels").string());
    auto out = device.CreateOutput(kSmall);
    out->Play();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (device.ClockTicks() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    EXPECT_GE(device.ClockTicks(), 3u);
    out->Stop();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}
