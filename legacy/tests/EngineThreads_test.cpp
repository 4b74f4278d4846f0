// The engine's threads together: the host's calls, the worker's cycles and
// the voice mixer's feeder on a null device that plays in real time, through
// play, stop, start again and a take recorded while playing. Run under
// ThreadSanitizer by scripts/tsan.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "legacy/engine/Engine.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

namespace {

namespace fs = std::filesystem;

// Only a hang reaches the bound: a busy machine makes the test slower.
bool Await(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// An input that produces silence at the rate it is read.
class SteadyCapture : public CaptureFeed {
public:
    bool Open() override { return true; }
    void Start() override {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    void Stop() override {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    void Close() override {}
    std::size_t Read(std::span<std::uint8_t> out) override {
        std::lock_guard lock(mutex_);
        const std::size_t n = running_ ? std::min<std::size_t>(out.size(), 4410) : 0;
        std::fill_n(out.begin(), n, std::uint8_t{0});
        position_ += n;
        return n;
    }
    std::uint64_t Position() const override {
        std::lock_guard lock(mutex_);
        return position_;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t position_ = 0;
    bool running_ = false;
};

}  // namespace

TEST(EngineThreads, PlayStopStartAndRecordWithTheWorkerAndFeederRunning) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device(kv::sound::NullSoundDevice::Clocking::RealTime);
    SteadyCapture capture;
    EngineEnvironment env;
    env.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    env.cacheFolder = tmp.Path() / "cache";
    env.device = &device;
    env.capture = &capture;
    Engine engine(env);
    engine.SetType(220);
    engine.SetType(0);
    engine.Init();
    ASSERT_TRUE(engine.Initialised());
    const fs::path wav = tmp.Path() / "loop.wav";
    std::vector<std::int16_t> loop(44100);
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<std::int16_t>((i % 100) * 200 - 10000);
    kv::test::WriteWav(wav.string(), loop, 1);
    auto queue = [&] {
        for (int track = 0; track < 8; ++track) {
            PartEntry part;
            part.fileName = wav.string();
            part.identifier = static_cast<std::int16_t>(track + 1);
            part.start = track * 4000;
            engine.QueuePart(part, track, 0);
            engine.SetPan(track, track * 30);
        }
    };
    queue();
    engine.SetParam(50, 1);
    engine.Start(10 * 176400);
    ASSERT_TRUE(Await([&] { return engine.Started(); }));
    ASSERT_TRUE(Await([&] { return engine.GetTimeMs(1) > 100; }));
    engine.Stop();
    ASSERT_TRUE(Await([&] { return !engine.Playing() && engine.PendingCommand() == 0; }));

    // Again, with a take running beside the playback.
    const fs::path take = tmp.Path() / "take.wav";
    EXPECT_EQ(engine.RecTest(take.string()), 2);
    engine.ArmDuplex();
    queue();
    engine.SetParam(50, 1);
    engine.Start(10 * 176400);
    ASSERT_TRUE(Await([&] { return engine.Recording(); }));
    const std::int32_t at = engine.GetTimeMs(1);
    ASSERT_TRUE(Await([&] {
        engine.RecTimer();
        return engine.GetTimeMs(1) > at + 100;
    }));
    engine.RecStop();
    EXPECT_TRUE(fs::exists(take));
    ASSERT_TRUE(Await([&] { return !engine.Playing() && engine.PendingCommand() == 0; }));

    // Again, with the mix recorded from voice 1 as the worker feeds it while
    // the host reads the play state and the levels.
    const std::string mix = (tmp.Path() / "mix.zrk").string();
    engine.Effect("RecordAn", 1);
    engine.Effect("RecordFile", reinterpret_cast<std::intptr_t>(mix.c_str()));
    queue();
    engine.SetParam(50, 1);
    engine.Start(10 * 176400);
    ASSERT_TRUE(Await([&] {
        engine.Effect("GetPlayFertig", 0);
        engine.Effect("GetPlayStatus", 0);
        engine.RecPeak(0);
        return engine.GetTimeMs(1) > 100;
    }));
    engine.Effect("RecordAus", 0);
    EXPECT_GT(fs::file_size(mix), 0u);
    engine.End();
    EXPECT_FALSE(fs::exists(engine.TempFolder()));
}
