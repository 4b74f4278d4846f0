#pragma once
// Playback through the sound layer: a feeder thread that renders each block
// from the published snapshots, and a clock thread that reports the song time
// to the master clock consumer. Transport changes reach the feeder through
// atomics; it never locks and never allocates.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotExchange.h"

namespace kv::sound {
class SoundDevice;
class SoundOutput;
}  // namespace kv::sound

namespace kv::audio {

class LiveOutput {
public:
    // The clock reports at least this often while playing, and at every wrap
    // (found by polling at half the period).
    static constexpr int kClockPeriodMs = 20;
    static constexpr int kBlockFrames = 512;

    LiveOutput(SnapshotExchange& exchange, const MasterMixerBlock* block);
    ~LiveOutput();

    // Null: the layer's default device.
    void SetDevice(sound::SoundDevice* device) { device_ = device; }

    // User-interface thread.
    void Play(bool on);
    void StartPreview();  // runs the output for a preview published on the exchange
    void StopAll();       // song and previews, output closed
    bool Playing() const { return playing_.load(std::memory_order_acquire); }
    bool Running() const { return running_; }
    void Seek(double beats);
    void SetTempo(double beatsPerSecond);
    double Tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void SetLoop(double start, double end);
    void UseLoop(bool on);
    double Position() const { return position_.load(std::memory_order_acquire); }
    // The offline play position: the song's position plus every beat a
    // preview has played, so a preview's progress shows while the song
    // stands (a generator's one-bar preview ends when it has moved 4 beats).
    double OfflinePosition() const {
        return position_.load(std::memory_order_acquire) + previewBeats_.load(std::memory_order_acquire);
    }
    void SetClockConsumer(ITimeConsumer* consumer);
    // Lock-free: the consumer's own relay of our report arrives on the clock thread.
    bool HasClockConsumer() const { return hasConsumer_.load(std::memory_order_acquire); }

    // Blocks rendered, for tests.
    std::uint64_t BlocksRendered() const { return blocks_.load(std::memory_order_relaxed); }

private:
    void Start();
    void Stop();
    void FeederLoop();
    void ClockLoop();
    void ApplyTransport();

    SnapshotExchange& exchange_;
    sound::SoundDevice* device_ = nullptr;
    std::unique_ptr<sound::SoundOutput> output_;
    std::thread feeder_;
    std::thread clock_;
    bool running_ = false;  // user-interface thread's view: threads exist

    Renderer renderer_;  // feeder thread only while running
    std::vector<float> floatBlock_;

    // Transport, written by the user-interface thread, applied per block.
    std::atomic<bool> playing_{false};
    std::atomic<double> tempo_{kNativeTempo};
    std::atomic<double> loopStart_{0.0}, loopEnd_{0.0};
    std::atomic<bool> loopOn_{false};
    std::atomic<std::uint64_t> seekSeq_{0};
    std::atomic<double> seekTarget_{0.0};
    std::atomic<double> position_{0.0};
    std::atomic<double> previewBeats_{0.0};
    std::atomic<std::uint32_t> wraps_{0};
    std::atomic<std::uint64_t> blocks_{0};
    // Feeder thread's copies.
    std::uint64_t appliedSeek_ = 0;
    double appliedTempo_ = 0.0;

    // Clock thread.
    std::mutex clockMutex_;
    std::condition_variable clockWake_;
    bool clockStop_ = false;
    std::mutex consumerMutex_;
    ITimeConsumer* consumer_ = nullptr;
    std::atomic<bool> hasConsumer_{false};
};

}  // namespace kv::audio
