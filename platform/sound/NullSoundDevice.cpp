#include "platform/sound/NullSoundDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace kv::sound {

class NullSoundDevice::Output final : public SoundOutput {
public:
    // A new output is not stopped: its feeder may fill both blocks before Play.
    Output(NullSoundDevice& device, const OutputFormat& format) : SoundOutput(format), device_(device) {
        device_.Register(this);
    }
    ~Output() override { device_.Unregister(this); }

    void Play() override {
        {
            std::lock_guard lock(device_.mutex_);
            MarkPlaying();
            playing_ = true;
        }
        // A real-time clock sleeps while nothing plays.
        device_.clockWake_.notify_all();
    }
    bool Playing() const { return playing_; }  // with the device lock held
    void Stop() override {
        // Under the device lock, so that no Advance is reading blocks when Stop returns.
        std::lock_guard lock(device_.mutex_);
        playing_ = false;
        MarkStopped();
    }

    // Called with the device lock held. Answers the peak of what played.
    int Play(int frames, bool wait, std::vector<std::int16_t>* capture) {
        if (!playing_) return 0;
        const int channels = std::max(Format().channels, 1);
        scratch_.resize(std::size_t(frames) * std::size_t(channels));
        std::int16_t* out = scratch_.data();
        int left = frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kManualWaitMs);
        while (left > 0) {
            // A block the owner discarded may still arrive while this waits:
            // it is dropped on arrival and the wait goes on for the next one.
            bool ready = DropDiscarded();
            while (wait && !ready && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                ready = DropDiscarded();
            }
            const int chunk = ready ? std::min(left, Format().blockFrames) : left;
            Consume(out, chunk);
            out += std::size_t(chunk) * std::size_t(channels);
            left -= chunk;
        }
        if (capture != nullptr) capture->insert(capture->end(), scratch_.begin(), scratch_.end());
        int peak = 0;
        for (std::int16_t v : scratch_) peak = std::max(peak, std::abs(int(v)));
        return peak;
    }

private:
    NullSoundDevice& device_;
    bool playing_ = false;
    std::vector<std::int16_t> scratch_;
};

NullSoundDevice::NullSoundDevice(Clocking clocking, const std::string& levelLog) : clocking_(clocking) {
    if (clocking_ == Clocking::RealTime && !levelLog.empty()) {
        levelLog_.reset(std::fopen(levelLog.c_str(), "a"));
        if (!levelLog_) std::fprintf(stderr, "sound: cannot write the level log %s\n", levelLog.c_str());
    }
    if (clocking_ == Clocking::RealTime) clock_ = std::thread([this] { RunClock(); });
}

NullSoundDevice::~NullSoundDevice() {
    if (clock_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            clockStop_ = true;
        }
        clockWake_.notify_all();
        clock_.join();
    }
}

std::unique_ptr<SoundOutput> NullSoundDevice::CreateOutput(const OutputFormat& format) {
    if (format.channels < 1 || format.sampleRate < 1 || format.blockFrames < 1) return nullptr;
    return std::make_unique<Output>(*this, format);
}

void NullSoundDevice::Register(Output* output) {
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
    ++created_;
}

void NullSoundDevice::Unregister(Output* output) {
    std::lock_guard lock(mutex_);
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void NullSoundDevice::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    AdvanceLocked(frames, true);
}

void NullSoundDevice::AdvanceLocked(int frames, bool wait) {
    for (Output* o : outputs_) o->Play(frames, wait, clocking_ == Clocking::Manual ? &captured_ : nullptr);
}

bool NullSoundDevice::AnyPlayingLocked() const {
    return std::any_of(outputs_.begin(), outputs_.end(), [](const Output* o) { return o->Playing(); });
}

void NullSoundDevice::RunClock() {
    using namespace std::chrono;
    std::unique_lock lock(mutex_);
    while (!clockStop_) {
        // Nothing to play: sleep until an output plays, rather than waking
        // every tick of an idle program.
        clockWake_.wait(lock, [this] { return clockStop_ || AnyPlayingLocked(); });
        if (clockStop_) break;
        auto next = steady_clock::now();
        while (!clockStop_ && AnyPlayingLocked()) {
            next += milliseconds(kTickMs);
            clockWake_.wait_until(lock, next, [this] { return clockStop_; });
            if (clockStop_ || !AnyPlayingLocked()) break;
            // Each output plays at its own rate (441 frames a tick at 44100 Hz).
            int peak = 0;
            for (Output* o : outputs_)
                peak = std::max(peak, o->Play(o->Format().sampleRate * kTickMs / 1000, false, nullptr));
            ++clockTicks_;
            // A whole line at a time, so that devices of other libraries in
            // the process may append to the same log.
            if (levelLog_) {
                std::fprintf(levelLog_.get(), "%d\n", peak);
                std::fflush(levelLog_.get());
            }
        }
    }
}

std::uint64_t NullSoundDevice::ClockTicks() const {
    std::lock_guard lock(mutex_);
    return clockTicks_;
}

std::vector<std::int16_t> NullSoundDevice::TakeCaptured() {
    std::lock_guard lock(mutex_);
    return std::exchange(captured_, {});
}

int NullSoundDevice::OutputsCreated() const {
    std::lock_guard lock(mutex_);
    return created_;
}

int NullSoundDevice::OutputsAlive() const {
    std::lock_guard lock(mutex_);
    return int(outputs_.size());
}

}  // namespace kv::sound
