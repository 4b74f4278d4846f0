#pragma once
// The scratch player: one mono WAV file played at a signed, changing speed
// through one looping voice of the voice mixer. The host moves the target
// speed and calls Transfer every few milliseconds; each call renders 8192
// bytes just ahead of where the voice writes, starting again from the traced
// state of the first byte not yet safe, so a new speed is heard at once. It
// can record what it plays into a WAV file and keeps a log of the source
// position over time.
//
// Threads: the host calls from one thread; a worker starts and stops the
// voice and writes the recording. Both hold the player's lock while they
// touch its state; the hand-off waits poll without it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "legacy/engine/VoiceMixer.h"
#include "legacy/scratch/ScratchVoice.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::legacy {

inline constexpr std::uint32_t kScratchReady = 0x2A90CB20;

struct ScratchEnvironment {
    std::function<void(int ms)> sleep;
    std::function<std::uint32_t()> nowMs;
    // The private temporary folder is made in it.
    std::filesystem::path cacheFolder;
    // Where the timing log is written at the end.
    std::filesystem::path logFolder;
    kv::sound::SoundDevice* device = nullptr;
    // Without a device given: the process's sound device, opened at the first
    // start.
    bool defaultDevice = false;
    // False: no worker thread; the caller runs RunCycle itself.
    bool startWorker = true;
};

struct FlowEntry {
    std::int32_t ms = 0;
    std::int32_t sample = 0;
};
static_assert(sizeof(FlowEntry) == 8, "the timing log's pairs are two 32-bit values");

class ScratchPlayer {
public:
    static constexpr int kParams = 99;
    static constexpr std::uint32_t kRingBytes = 220250;
    static constexpr std::uint32_t kRenderBytes = 8192;
    static constexpr std::uint32_t kFirstPartBytes = 2048;
    static constexpr std::uint32_t kFlowLogBytes = 240000;
    static constexpr std::uint32_t kFlowReadBytes = 140000;
    static constexpr int kVoice = 1;

    enum Param : int {
        kTargetSpeed = 22,
        kSpeedStep = 23,
        kCleared = 52,
        kHoldVoice = 54,
        kRecording = 55,
        kRecordHalf = 56,
        kLoadMark = 57,
        kMute = 59,
    };

    explicit ScratchPlayer(ScratchEnvironment env);
    ScratchPlayer(const ScratchPlayer&) = delete;
    ScratchPlayer& operator=(const ScratchPlayer&) = delete;
    ~ScratchPlayer();

    std::uint16_t Init();
    std::uint16_t End();
    std::uint16_t Start();
    std::int32_t Stop();
    // Playable bytes of the file, 0 when it can't be read or holds fewer than
    // two samples after its header.
    std::int32_t Load(const std::string& path, std::int32_t startByte, std::int32_t fader);
    std::int32_t Transfer();
    std::int32_t StopWave();
    std::uint16_t SetParam(int index, std::int32_t value);
    std::int32_t Param(int index) const;
    // 1 once the record file is open, else the status word.
    std::int32_t Record(const std::string& path);
    std::int32_t Position(std::int32_t scale) const;
    // The temporary files (0, 1), reading a timing log (3) and writing it (4).
    std::string TempPath(int type) const;
    bool ReadFlow(const std::string& path);
    bool WriteFlow();
    std::int32_t SoundOff();

    // One cycle of the worker (record step, voice step, the command handed
    // over); answers how long the worker rests before the next.
    int RunCycle();

    std::uint16_t Status() const { return status_; }
    bool Initialised() const { return state_ == kScratchReady; }
    int PendingCommand() const { return pending_.load(); }
    VoiceMixer* Mixer() { return mixer_.get(); }
    std::int32_t Speed() const;
    std::vector<FlowEntry> Flow() const;
    std::filesystem::path FlowFile() const { return env_.logFolder / "flow.tmp"; }
    // Output byte offsets (counted from the start, across wraps) of the last
    // render.
    std::int64_t RenderStart() const { return renderStart_.load(); }
    std::int64_t RenderEnd() const;

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void MakeTempFiles();
    void DeleteTempFiles();
    bool SetUpOutput();
    std::uint16_t HandOff(int command, int polls);
    void StopWork();
    void StopVoice();
    void RecordStep();
    void FinishRecording();
    void ResetEstimate();
    bool EstimateTarget(std::int64_t& target);
    void RenderInto(std::int64_t at, std::span<std::int16_t> out);
    void AppendFlow();
    void WorkerLoop();

    ScratchEnvironment env_;
    mutable std::recursive_mutex lock_;
    std::array<std::atomic<std::int32_t>, kParams> p_{};
    // Read by the host's calls without the lock (a status answer, the
    // initialised test); written under it.
    std::atomic<std::uint32_t> state_{0};
    std::atomic<std::uint16_t> status_{0x01};
    std::filesystem::path tempFolder_;
    std::array<std::string, 2> tempFiles_;

    std::unique_ptr<VoiceMixer> mixer_;
    bool voiceMade_ = false;
    int volume_ = 0;
    std::atomic<int> pending_{0};
    bool started_ = false;
    bool playing_ = false;

    // The source: its samples from the one after the header to the last.
    std::vector<std::int16_t> source_;
    bool loaded_ = false;

    ScratchState voice_;
    ScratchTrace trace_;
    bool rendered_ = false;
    std::atomic<std::int64_t> renderStart_{0};
    std::int64_t renderEnd_ = 0;

    bool firstAfterStart_ = true;
    std::int64_t wraps_ = 0;
    std::uint32_t lastWrite_ = 0;
    std::uint32_t margin_ = 1000;
    std::int64_t target_ = 0;

    std::vector<std::int16_t> recordRing_;
    std::unique_ptr<std::FILE, CloseFile> recordFile_;
    std::string recordPath_;
    std::int64_t recordWritten_ = -1;
    std::uint32_t recordCount_ = 0;
    std::uint32_t lastRecordLength_ = 0;
    bool recordFailed_ = false;

    bool flowClockRunning_ = false;
    std::uint32_t flowStartMs_ = 0;
    std::vector<FlowEntry> flow_;

    std::thread worker_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool quit_ = false;
};

}  // namespace kv::legacy
