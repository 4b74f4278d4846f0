// The playback: the refill schedule against a fake port, and whole runs
// through the sound layer's null device with a host that answers the
// control's requests from its own loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "activex/masteroutput/MasterOutputControl.h"
#include "activex/masteroutput/PlaybackConstants.h"
#include "activex/masteroutput/PlaybackLoop.h"
#include "activex/masteroutput/SoundPort.h"
#include "platform/sound/NullSoundDevice.h"

namespace kv::masteroutput {
namespace {

class FakePort : public OutputPort {
public:
    bool Open(const std::uint8_t*, std::uint32_t size) override {
        opened = size;
        return true;
    }
    void SetPitch(std::int16_t promille) override { pitch = promille; }
    void Start() override { ++starts; }
    void Publish(std::uint64_t written) override { published = written; }
    std::uint64_t Position() override { return position; }
    void Close() override { ++closes; }

    std::uint32_t opened = 0;
    std::int16_t pitch = 0;
    int starts = 0;
    int closes = 0;
    std::uint64_t published = 0;
    std::uint64_t position = 0;
};

struct LoopFixture {
    explicit LoopFixture(std::uint32_t halfFrames) : buffer(halfFrames * 8), ring(kRingSize) {
        animator.resize((kAnimatorHeader + kRingSize) / 4);
        buffers.doubleBuffer = buffer.data();
        buffers.halfSize = halfFrames * 4;
        buffers.ring = ring.data();
        buffers.animator = animator.data();
        buffers.animatorMutex = &animatorMutex;
        buffers.chainMutex = &chainMutex;
    }
    std::vector<std::uint8_t> buffer, ring;
    std::vector<std::int32_t> animator;
    std::mutex animatorMutex, chainMutex;
    PlaybackBuffers buffers;
    FakePort port;
    int asks = 0;
};

TEST(PlaybackLoop, RefillsKeepTheRingAheadOfThePlayPosition) {
    LoopFixture f(4410);
    PlaybackLoop loop(f.buffers, f.port, [&] { return ++f.asks, true; });
    ASSERT_TRUE(loop.Begin(0, 321));
    EXPECT_EQ(f.port.opened, kRingSize);
    EXPECT_EQ(f.port.pitch, 321);
    EXPECT_EQ(f.asks, 2);  // both halves before anything is read
    // Position 0: 81120 bytes go in, 4.6 halves, so four more requests.
    ASSERT_TRUE(loop.Step());
    EXPECT_EQ(loop.Written(), 81120u);
    EXPECT_EQ(f.port.published, 81120u);
    EXPECT_EQ(f.asks, 6);
    EXPECT_EQ(f.port.starts, 1);
    struct Case {
        std::uint64_t position;
        std::uint64_t written;  // after the step
    };
    // Refills only beyond 8000 bytes, in whole frames; one start only.
    for (const Case c :
         {Case{8000, 81120}, Case{8003, 81120}, Case{8004, 89124}, Case{16010, 97128}, Case{200000, 238248}}) {
        f.port.position = c.position;
        ASSERT_TRUE(loop.Step());
        EXPECT_EQ(loop.Written(), c.written) << c.position;
        EXPECT_EQ(loop.PlayPosition(), c.position);
    }
    EXPECT_EQ(f.port.starts, 1);
    loop.End();
    EXPECT_EQ(f.port.closes, 1);
}

TEST(PlaybackLoop, AudiblePositionLagsAndWraps) {
    struct Case {
        std::uint64_t play;
        std::int32_t audible;
    };
    for (const Case c : {Case{0, 0}, Case{1800, 0}, Case{1804, 4}, Case{1800 + 141120 + 8, 8},
                         Case{(1ull << 31) + 1800, static_cast<std::int32_t>((1ull << 31) % 141120)}}) {
        EXPECT_EQ(AudiblePosition(c.play), c.audible) << c.play;
    }
}

TEST(PlaybackLoop, PositionsPastTwoGigabytesKeepCounting) {
    LoopFixture f(4410);
    PlaybackLoop loop(f.buffers, f.port, [] { return true; });
    ASSERT_TRUE(loop.Begin(1, 500));
    ASSERT_TRUE(loop.Step());
    // As if hours had played: the ring is that far behind, and refills in two parts.
    const std::uint64_t far = (1ull << 31) + 12;
    f.port.position = far;
    ASSERT_TRUE(loop.Step());
    EXPECT_EQ(loop.PlayPosition(), far);
    EXPECT_EQ(loop.Written(), 81120u + kRingSize);
    EXPECT_EQ(f.animator[1], AudiblePosition(far));
    f.port.position = (1ull << 32) + 40000;
    ASSERT_TRUE(loop.Step());
    EXPECT_EQ(loop.PlayPosition(), (1ull << 32) + 40000);
}

TEST(PlaybackLoop, StopInsideARequestEndsTheLoop) {
    LoopFixture f(4410);
    int asks = 0;
    PlaybackLoop loop(f.buffers, f.port, [&] { return ++asks < 4; });
    ASSERT_TRUE(loop.Begin(0, 500));
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(asks, 4);
    PlaybackLoop without(PlaybackBuffers{}, f.port, [] { return true; });
    EXPECT_FALSE(without.Begin(0, 500));
}

// A host's posted calls: any thread posts, the host's thread runs them.
class Inbox {
public:
    void Post(std::function<void()> call) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        wake_.notify_all();
    }
    // Runs posted calls until done() holds; done() may also turn true on
    // another thread, so it is looked at again every few milliseconds.
    void RunUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !calls_.empty(); })) continue;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
};

// Passes everything on to a real port and tells when streaming began.
class WatchedPort : public OutputPort {
public:
    WatchedPort(std::unique_ptr<OutputPort> inner, std::atomic<int>& starts)
        : inner_(std::move(inner)), starts_(starts) {}
    bool Open(const std::uint8_t* ring, std::uint32_t size) override { return inner_->Open(ring, size); }
    void SetPitch(std::int16_t promille) override { inner_->SetPitch(promille); }
    void Start() override {
        inner_->Start();
        starts_.fetch_add(1);
    }
    void Publish(std::uint64_t written) override {
        inner_->Publish(written);
        published_.store(written);
    }
    // Bytes in the ring that the device has not yet taken.
    std::uint64_t Ahead() { return published_.load() - inner_->Position(); }
    std::uint64_t Position() override { return inner_->Position(); }
    void Close() override { inner_->Close(); }

private:
    std::unique_ptr<OutputPort> inner_;
    std::atomic<int>& starts_;
    std::atomic<std::uint64_t> published_{0};
};

class DevicePlayback : public ::testing::Test {
protected:
    DevicePlayback()
        : control_([this] {
              auto port = std::make_unique<WatchedPort>(std::make_unique<SoundPort>(device_), starts_);
              watched_.store(port.get());
              return port;
          }) {
        control_.SetPoster([this](std::function<void()> call) { inbox_.Post(std::move(call)); });
        control_.SetEventSink([this] { OnFinished(); });
    }
    void OnFinished() {
        std::vector<std::int16_t> half(kHalfFrames * 2);
        for (auto& v : half) v = value_(next_++);
        ASSERT_TRUE(control_.AddPlaybackBuffer(half.data(), half.size()));
        if (++events_ == stopAt_) control_.PlaybackStop();
    }
    // Plays frames in device blocks, each once the ring holds enough for it,
    // answering the control's requests meanwhile.
    void Play(int frames) {
        for (int done = 0; done < frames; done += SoundPort::kBlockFrames) {
            inbox_.RunUntil([&] { return watched_.load()->Ahead() >= 16000; });
            device_.Advance(SoundPort::kBlockFrames);
        }
    }
    void StartStreaming() {
        control_.PlaybackStart();
        // Two requests at the start, four for the first refill, then streaming.
        inbox_.RunUntil([&] { return events_ >= 6 && starts_.load() > 0; });
    }
    static constexpr std::int32_t kHalfFrames = 4410;
    std::atomic<WatchedPort*> watched_{nullptr};
    kv::sound::NullSoundDevice device_{kv::sound::NullSoundDevice::Clocking::Manual};
    std::atomic<int> starts_{0};
    Inbox inbox_;
    MasterOutputControl control_;
    std::int64_t next_ = 0;
    // The client's value n (channels interleaved): by default a count.
    std::function<std::int16_t(std::int64_t)> value_ = [](std::int64_t n) {
        return static_cast<std::int16_t>(n % 30000 + 1);
    };
    int events_ = 0;
    int stopAt_ = -1;
};

TEST_F(DevicePlayback, PlaysTheClientsHalvesInOrder) {
    ASSERT_TRUE(control_.SetPlaybackBufferlen(kHalfFrames));
    StartStreaming();
    Play(44100);
    control_.PlaybackStop();
    EXPECT_FALSE(control_.PlaybackRunning());
    const std::vector<std::int16_t> heard = device_.TakeCaptured();
    ASSERT_EQ(heard.size(), 88200u);
    // Silence until streaming, then the client's values from the first on.
    std::size_t at = 0;
    while (at < heard.size() && heard[at] == 0) ++at;
    ASSERT_LT(at, heard.size());
    for (std::size_t i = at; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], static_cast<std::int16_t>((i - at) % 30000 + 1)) << i;
    }
    EXPECT_EQ(control_.GetPlayTime(), 0);  // a stop resets the play time
}

TEST_F(DevicePlayback, PitchSetsTheRate) {
    ASSERT_TRUE(control_.SetPlaybackBufferlen(kHalfFrames));
    control_.SetPlaybackPitch(250);
    StartStreaming();
    Play(4410);
    const std::uint64_t before = watched_.load()->Position();
    Play(44100);
    // A second of output takes 31183 frames of the ring, give or take the
    // blocks the feeder has filled ahead and the chunk being resampled.
    const auto played = static_cast<double>(watched_.load()->Position() - before);
    EXPECT_NEAR(played, 31183.0 * 4, 2 * 882 * 4 + 2 * 256 * 4);
    // The host reads the play time at the playback's next step.
    inbox_.RunUntil([&] { return control_.GetPlayTime() > 0; });
    control_.PlaybackStop();
}

TEST_F(DevicePlayback, StopInsideTheEventOnlyFlagsAndTheNextCallJoins) {
    ASSERT_TRUE(control_.SetPlaybackBufferlen(kHalfFrames));
    stopAt_ = 3;
    control_.PlaybackStart();
    inbox_.RunUntil([&] { return events_ >= 3; });
    EXPECT_TRUE(control_.PlaybackRunning());  // not joined inside the event
    control_.PlaybackStop();
    EXPECT_FALSE(control_.PlaybackRunning());
    // A new start runs again; a stop from a host that never answers does
    // not wait for it.
    control_.PlaybackStart();
    EXPECT_TRUE(control_.PlaybackRunning());
    control_.PlaybackStop();
    EXPECT_FALSE(control_.PlaybackRunning());
}

TEST_F(DevicePlayback, BufferChangesInsideTheEventWaitForTheThread) {
    ASSERT_TRUE(control_.SetPlaybackBufferlen(kHalfFrames));
    control_.PlaybackStart();
    bool resized = false;
    control_.SetEventSink([&] { resized = control_.SetPlaybackBufferlen(100); });
    inbox_.RunUntil([&] { return resized; });
    EXPECT_FALSE(control_.PlaybackRunning());
    EXPECT_EQ(control_.HalfSize(), 400u);
}

// The level of the last half second heard, in dB below full scale.
double LastHalfSecondDb(const std::vector<std::int16_t>& heard) {
    const std::size_t n = std::min<std::size_t>(heard.size(), 44100);
    double sum = 0;
    for (std::size_t i = heard.size() - n; i < heard.size(); ++i) sum += double(heard[i]) * heard[i];
    const double rms = std::sqrt(sum / double(std::max<std::size_t>(n, 1)));
    return 20.0 * std::log10(std::max(rms, 1e-9) / 32768.0);
}

// A 1 kHz tone at -12 dBFS (peak) through the stereo chain: as loud out as
// in with the equaliser off and with it on at its neutral gains, and at
// least 9 dB quieter with the band that holds 1 kHz at -12 dB.
TEST_F(DevicePlayback, AToneKeepsItsLevelUnlessTheBandHoldingItIsCut) {
    const double peak = std::pow(10.0, -12.0 / 20.0) * 32767.0;
    value_ = [peak](std::int64_t n) {
        return static_cast<std::int16_t>(std::lround(peak * std::sin(2.0 * M_PI * 1000.0 * double(n / 2) / 44100.0)));
    };
    const double sineRms = 20.0 * std::log10(peak / std::sqrt(2.0) / 32768.0);
    struct Case {
        const char* what;
        int eq;
        float gain;  // of the band holding 1 kHz (band 5, 1100 Hz); 0.5 is neutral
        double low, high;
    };
    const Case cases[] = {
        {"equaliser off", 0, 0.5f, sineRms - 0.5, sineRms + 0.5},
        {"equaliser on, neutral", 1, 0.5f, sineRms - 0.5, sineRms + 0.5},
        {"the band at -12 dB", 1, 6.0f / 36.0f, -200.0, sineRms - 9.0},
    };
    ASSERT_TRUE(control_.SetPlaybackBufferlen(kHalfFrames));
    for (const Case& c : cases) {
        control_.EnableEqualizer(c.eq);
        control_.SetEqualizerGain(5, c.gain);
        StartStreaming();
        Play(44100);
        control_.PlaybackStop();
        const double db = LastHalfSecondDb(device_.TakeCaptured());
        EXPECT_GE(db, c.low) << c.what;
        EXPECT_LE(db, c.high) << c.what;
    }
    // The rack is one per process: back to neutral for the next test.
    control_.SetEqualizerGain(5, 0.5f);
    control_.EnableEqualizer(0);
}

}  // namespace
}  // namespace kv::masteroutput
