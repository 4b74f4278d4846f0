#pragma once
// A sound device without hardware. Its clock is either driven by the caller
// (tests advance it frame by frame and read back what was played) or runs in
// real time on a thread of its own (headless machines), so that feeders keep
// time as they would with a sound card.
//
// A real-time device can also write a level log: one line per tick that
// played something, the tick's peak over all outputs (0 to 32768). Desktop
// tests of the whole program read it to hear whether a sound reached the
// output and when it fell silent, since nothing else shows a preview.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace kv::sound {

class NullSoundDevice : public SoundDevice {
public:
    enum class Clocking { Manual, RealTime };
    // How long a manual Advance waits for a feeder to hand over a block before
    // it counts the frames as an underrun.
    static constexpr int kManualWaitMs = 5000;
    // The real-time clock ticks in steps of this many milliseconds.
    static constexpr int kTickMs = 10;

    // levelLog: the file the real-time clock appends its tick levels to
    // (created when missing); empty for none. A log that cannot be opened
    // is reported on stderr and the device plays on without it.
    explicit NullSoundDevice(Clocking clocking = Clocking::Manual, const std::string& levelLog = "");
    ~NullSoundDevice() override;

    std::string Name() const override { return "null"; }
    std::unique_ptr<SoundOutput> CreateOutput(const OutputFormat& format) override;

    // Manual clock: every playing output plays the next frames now. Waits for
    // each output's feeder to have the frames ready, so the result does not
    // depend on thread timing. What was played is kept for Captured().
    void Advance(int frames);

    // Frames played so far by all outputs, interleaved, in playing order.
    std::vector<std::int16_t> TakeCaptured();
    // Outputs created so far, and those still alive.
    int OutputsCreated() const;
    int OutputsAlive() const;
    // Ticks of the real-time clock that played frames. The clock ticks only
    // while an output plays.
    std::uint64_t ClockTicks() const;

private:
    class Output;
    void Register(Output* output);
    void Unregister(Output* output);
    void AdvanceLocked(int frames, bool wait);
    void RunClock();
    bool AnyPlayingLocked() const;

    const Clocking clocking_;
    mutable std::mutex mutex_;
    std::vector<Output*> outputs_;
    std::vector<std::int16_t> captured_;
    int created_ = 0;
    std::condition_variable clockWake_;
    bool clockStop_ = false;
    std::uint64_t clockTicks_ = 0;
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> levelLog_;
    std::thread clock_;
};

}  // namespace kv::sound
