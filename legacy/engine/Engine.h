#pragma once
// The wave engine: parts queued on up to 48 tracks are streamed from disk by
// a worker thread, mixed into one output ring and played through voice 1 of
// the voice mixer, or rendered into a file without playing.
//
// Threads: the host calls the entry points from its thread(s); the worker
// runs one cycle every 10 ms (stream step, mix step, voice feed, and the stop
// or start the host handed over); the voice mixer's feeder renders the voices.
// The stream, mix and voice locks are recursive because a part start renders
// its seek (mix lock) inside the stream lock.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/AtomicFile.h"
#include "legacy/engine/CaptureFeed.h"
#include "legacy/engine/EffectChain.h"
#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/EngineTables.h"
#include "legacy/engine/GrooveRenderer.h"
#include "legacy/engine/Keywords.h"
#include "legacy/engine/Track.h"
#include "legacy/engine/VoiceMixer.h"
#include "legacy/engine/VoiceRecorder.h"
#include "legacy/engine/WavePlayer.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::legacy {

inline constexpr std::uint32_t kEngineReady = 0x2A90CB20;

enum StatusBits : std::uint16_t {
    kStatusNoBuffers = 0x01,
    kStatusNoOutput = 0x02,
    kStatusRecordBuffers = 0x04,
    kStatusFellBehind = 0x08,
    kStatusTakeIncomplete = 0x10,
    kStatusDeviceClass = 0x20,
};

// What the engine takes from its surroundings, so that tests control it.
struct EngineEnvironment {
    // A plain sleep of the engine's own waits (polls of a hand-off, idle steps).
    std::function<void(int ms)> sleep;
    // Milliseconds of a steady clock (the peak history's time).
    std::function<std::uint32_t()> nowMs;
    // Free whole megabytes on the drive that holds a path.
    std::function<std::int64_t(const std::filesystem::path&)> freeMegabytes;
    // The folder the engine makes its private temporary folder in.
    std::filesystem::path cacheFolder;
    kv::sound::SoundDevice* device = nullptr;
    // Without a device given: the process's sound device, opened when the
    // engine first starts (a host that only asks for utilities opens none).
    bool defaultDevice = false;
    // False: no worker thread; the test runs RunCycle itself.
    bool startWorker = true;
    // The input takes are recorded from, and the system mixer; none when
    // the machine has none.
    CaptureFeed* capture = nullptr;
    MixerLines* mixer = nullptr;
};

EngineEnvironment DefaultEngineEnvironment();

class Engine {
public:
    static constexpr int kParams = 299;
    static constexpr int kReadBack = 60;
    static constexpr int kTempFileTypes[] = {0, 1, 2, 20, 25};

    explicit Engine(EngineEnvironment env);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // Life cycle and settings.
    std::uint16_t Init();
    std::uint16_t End();
    std::int32_t Exit();
    std::int32_t Stop();
    std::uint16_t Start(std::int32_t renderLimit);
    std::int32_t SetType(std::int32_t value);
    std::int32_t SetDataFolder(std::string_view folder);
    const std::string& DataFolder() const { return dataFolder_; }
    // The path of a temporary file type; empty when the engine has no folder.
    std::string TempPath(int type) const;

    // Tracks.
    std::int32_t QueuePart(const PartEntry& part, int track, std::int32_t length);
    std::int32_t SetPan(int track, int code);
    std::int32_t SetFader(int fader);
    std::int32_t SetRenderLimit(std::int32_t limit) {
        renderLimit_ = limit;
        return 1;
    }
    // The output level 0..32768 through the voice mixer's software level
    // (there is no system mixer line here); answers the volume pair as the
    // wave output would hold it, both channels in one word.
    std::uint32_t SetOutputLevel(int level);
    std::uint16_t SetParam(int index, std::int32_t value);
    std::int32_t GetReadBack(int index) const;
    std::int32_t GetTimeMs(int voice);
    std::uint16_t Export(std::string_view path, std::int32_t length);
    std::uint16_t MixStep();

    // Voices and pitch (FileVoices.cpp, EngineRecording.cpp).
    std::int32_t SetPitch(int pitch);
    std::int32_t PlayFile(const char* path, bool looping, int voice);
    std::int32_t PlayFileClose(int voice);
    std::int32_t PlayFileCheck(int voice);
    // Bytes a voice has played (voice 111 stands for voice 1).
    std::uint32_t VoicePosition(int voice);
    std::int32_t PauseVoices();
    std::int32_t ResumeVoices();
    std::int32_t CloseAllVoices();
    // Creates a voice's ring when it has none; false without an output.
    bool OpenVoice(int voice) {
        std::lock_guard lock(voiceLock_);
        return StartVoice(voice);
    }
    // The feeding pass of every voice (the worker runs it each cycle).
    void FeedVoices() {
        FeedMainVoice();
        FeedFileVoices();
        FeedWaveVoice();
        FeedGrooveVoice();
    }
    static constexpr int kPeakSlots = 945;
    std::int32_t PeakSlotValue(int slot) const { return peaks_[static_cast<std::size_t>(slot % kPeakSlots)]; }
    int VoiceFrequency() const { return voiceFrequency_; }

    // Recording (EngineRecording.cpp).
    std::int32_t RecTest(std::string_view takePath);
    std::uint16_t RecHalfDuplex();
    std::uint16_t RecInit();
    std::uint16_t RecStart();
    std::uint16_t RecTimer();
    std::uint16_t RecStop();
    std::int32_t RecPeak(int selector) const;
    // Arms a take aligned with playback: it starts with voice 1.
    void ArmDuplex() { duplexArmed_ = 1; }
    void SetAlignment(std::int32_t bytes) { alignment_ = bytes; }
    std::int32_t Alignment() const { return alignment_; }
    bool Recording() const { return recording_.load(); }

    // System mixer levels (EngineRecording.cpp).
    std::int32_t SetInputLevel(int level);
    std::int32_t GetInputLevel();
    std::int32_t SetOutputVolume(int level);
    std::int32_t GetOutputVolume();
    std::uint32_t OutputVolume() const { return outputVolume_; }

    // Keyword commands for the wave player and the groove (EngineKeywords.cpp).
    // Getters answer their value, other known keywords 1, unknown ones 0.
    std::intptr_t Effect(std::string_view keyword, std::intptr_t value);
    std::int32_t Drum(std::string_view keyword, std::intptr_t value, int track);
    const WaveSettings& Wave() const { return wave_; }
    const GrooveSettings& Groove() const { return groove_; }
    // Renders a sound (a file, or a slice of an open archive file) into a
    // mono work file; for instrument 1..16 into that instrument's work file,
    // pitched, reversed and through the groove's effects (EngineWorkRender.cpp).
    // 0 done (also before Init or without a source), 1 failed.
    std::int32_t WavToTemp(const char* source, const char* target, int instrument, int archiveFd, std::int64_t offset,
                           std::int64_t length, int pad);
    // An instrument's work file (0..15).
    std::string InstrumentPath(int instrument) const { return TempPath(instrument + 3); }
    int SliceCopies() const { return sliceCopies_; }
    // The wave player on voice 4 (EngineWavePlayer.cpp). Mode 123 plays the
    // work file as it is, any other renders the named sound into it first.
    // 0 loaded (also before Init), 1 when the sound can't be prepared.
    std::int32_t WaveLoad(const char* file, int mode, int archiveFd, std::int64_t offset, std::int64_t length);
    std::int32_t WaveStop();
    WavePlayer& Player();
    bool WaveVoicePlaying() const { return waveVoiceOn_; }
    // The groove machine on voice 3 (EngineGroove.cpp).
    void LoadDrumKit();
    void CloseDrumKit();
    bool DrumKitLoaded() const { return grooveLoaded_; }
    GrooveRenderer& Grooves();
    std::int32_t CurrentRow() const { return currentRow_; }
    // The wave player's effect coefficients from the parameter table.
    // A full scale (entry 19) of 0 keeps the last ones.
    EffectCoefficients WaveCoefficients();
    EffectChain& WaveEffects();

    // One worker cycle (the worker thread runs it every 10 ms).
    void RunCycle();

    // Read by tests and the export entry points.
    bool Initialised() const { return state_ == kEngineReady; }
    std::uint16_t Status() const { return status_.load(); }
    int TempoClass() const { return tempoClass_; }
    int TrackCount() const { return trackCount_; }
    int RingBytes() const { return ringBytes_; }
    const NoteLengths& Notes() const { return notes_; }
    std::int64_t RecordLimit() const { return recordLimit_; }
    bool Playing() const { return playing_.load(); }
    bool Started() const { return started_.load(); }
    int PlayStatus() const { return playStatus_.load(); }
    std::int32_t PlayFinished() const { return playLimit_.load(); }
    std::int32_t RenderLimit() const { return renderLimit_.load(); }
    std::int32_t PendingCommand() const { return pending_.load(); }
    int MainVolume() const { return mainVolume_; }
    const Track& GetTrack(int t) const { return tracks_[static_cast<std::size_t>(t)]; }
    std::int32_t Param(int index) const { return params_[static_cast<std::size_t>(index)]; }
    std::int32_t Cleared() const { return cleared_; }
    std::int32_t StereoReady() const { return stereoReady_; }
    std::int32_t LateParts() const { return lateParts_; }
    const std::filesystem::path& TempFolder() const { return tempFolder_; }
    VoiceMixer* Voices() { return voices_.get(); }
    std::int32_t ExportCount() const { return exportCount_; }
    bool Exporting() const { return outputMode_ == 1; }

private:
    // Core (EngineCore.cpp).
    void PrepareEngine();
    bool AllocateBuffers();
    void FreeBuffers();
    void StartWorker();
    void StopWorker();
    void WorkerLoop();
    void WaitForCommandTaken(std::int32_t command);
    void StreamStep();
    void StartPlaybackWork(std::int32_t limit);
    void StopPlaybackWork();
    void ResetTracks();
    void ChooseRecordFolder();
    void MakeTempFolder();
    void RemoveTempFiles();

    // Streaming (TrackStreaming.cpp).
    bool StartNextPart();
    void ReadTrackData(int type);
    void ParseHeader(Track& t);
    void CloseTrackFile(Track& t);
    void DropLate();
    void RenderSeek(Track& t);

    // Mixing (TrackMixing.cpp).
    void ClearAhead();
    void MixOneTrack();
    void MixPass(Track& t);
    void MixPcm(Track& t, int channelCode, std::int32_t passLevel);
    void MixPacked(Track& t, PatternTable& patterns, int channelCode, std::int32_t passLevel);
    void DuplicateCentre();
    std::int32_t FinalLimit() const;
    bool AtRenderEnd(std::int32_t limit) const;
    void UpdatePlayLimit();
    void WriteExport();
    bool PrebufferComplete() const;

    // Voice 1 (MainVoice.cpp).
    // play false: voice 1 is prepared on the output ring but left silent.
    void StartMainVoice(bool play = true);
    void CloseMainVoice();
    void FeedMainVoice();
    std::int32_t MainVoicePosition();

    EngineEnvironment env_;
    std::uint32_t state_ = 0;
    std::atomic<std::uint16_t> status_{0};
    int mode_ = 0;
    int tempoClass_ = 0;
    NoteLengths notes_{};
    int trackCount_ = kTracksDefault;
    int ringBytes_ = 907200;
    int regionBytes_ = 147456;
    std::int32_t wholeFileLimit_ = 0;

    std::vector<std::int16_t> ring_;  // output ring and its slack, as samples
    std::vector<Track> tracks_;
    std::array<std::int16_t, 256> steps_{};
    std::array<std::atomic<std::int32_t>, kParams> params_{};
    std::array<std::int32_t, kReadBack> readBack_{};

    std::atomic<std::int32_t> pending_{0};
    std::atomic<std::int32_t> startArgument_{0};
    std::atomic<bool> playing_{false};
    std::atomic<bool> started_{false};
    std::atomic<std::int32_t> renderLimit_{0};
    std::atomic<bool> quit_{false};
    std::int32_t clock_ = 0;
    std::atomic<std::int32_t> clockMs_{0};
    std::int32_t cleared_ = 0;
    std::int32_t stereoReady_ = 0;
    // What "GetPlayFertig" reports: how far the mix is final, from every mix
    // step; the host reads it from its own thread.
    std::atomic<std::int32_t> playLimit_{0};
    // "GetPlayStatus": 1 once the mix has been prebuffered and started, 0
    // after the host starts voice 1 itself or a simulation.
    std::atomic<int> playStatus_{0};
    // A simulation holds voice 1 prepared but silent: the clock stays where
    // it stood until voice 1 starts or playback stops.
    bool simulation_ = false;
    std::int32_t lateParts_ = 0;

    std::filesystem::path tempFolder_;
    std::array<std::string, 3> movedPaths_{};  // types 0, 1 and 20 once moved to the data folder
    std::string dataFolder_;
    bool recordFolderChosen_ = false;
    std::int64_t recordLimit_ = 0;

    int mainVolume_ = 0;
    std::atomic<int> outputMode_{0};  // 0 normal, 1 exporting
    std::string exportPath_;
    std::int32_t exportLength_ = 0;
    std::int32_t exportCount_ = 0;
    std::int32_t exportWritten_ = 0;  // output position written to the file
    std::uint32_t exportPhase_ = 0;   // its fraction of a frame, 16 bits
    std::unique_ptr<AtomicFile> exportFile_;

    std::unique_ptr<VoiceMixer> voices_;
    bool mainVoiceStarted_ = false;
    std::uint32_t mainWritten_ = 0;
    std::uint32_t mainLastCursor_ = 0;
    std::uint64_t mainWraps_ = 0;
    std::int32_t mainPosition_ = 0;
    std::atomic<std::int32_t> mainTotal_{0};

    struct FileVoice {
        std::vector<std::uint8_t> file;
        bool hasFile = false;
        bool looping = false;
        bool finished = false;
        std::uint64_t source = 0;
        std::uint64_t written = 0;
        std::uint32_t lastCursor = 0;
        std::uint64_t wraps = 0;
        std::uint32_t position = 0;
    };
    std::uint32_t VoiceRingBytes(int voice) const;
    static int VoiceChannels(int voice) { return voice <= 3 ? 2 : 1; }
    bool StartVoice(int voice);
    // Every copy of a source into a voice's ring goes through here, so the
    // record voice's file sees what the voice plays.
    void WriteVoiceBytes(int voice, std::uint32_t offset, std::span<const std::uint8_t> bytes);
    void BeginRecordVoice();
    void FinishRecordVoice();
    void CloseFileVoice(int voice);
    void WriteFileVoice(int voice, std::uint32_t n);
    std::uint32_t UpdateVoicePosition(int voice);
    void FeedFileVoices();
    void ClockPeakHistory();
    std::int64_t PeakSlot(std::int64_t nowMs) const;
    void FillPeakHistory(const std::vector<std::uint8_t>& file);
    std::array<FileVoice, VoiceMixer::kVoices> fileVoices_{};
    std::array<int, VoiceMixer::kVoices> voicePan_{};
    std::array<int, VoiceMixer::kVoices> voiceVolume_{};
    std::array<bool, VoiceMixer::kVoices> paused_{};
    std::array<std::int32_t, kPeakSlots> peaks_{};
    bool peakClockStarted_ = false;
    std::int64_t peakStart_ = 0;
    std::int64_t peakCleared_ = 0;

    void CollectCapture(bool everything);
    void WriteTake();

    int voiceFrequency_ = VoiceMixer::kOutputRate;
    std::string takePath_;
    // The recorder runs on the host's thread, and its start on the worker's
    // when a take begins with playback; this lock is taken inside the mix
    // lock there and never held while taking the stream or mix lock.
    std::recursive_mutex recordLock_;
    std::atomic<bool> halfDuplex_{false};
    std::atomic<bool> playbackOff_{false};
    std::atomic<int> duplexResult_{0};
    std::atomic<int> duplexArmed_{0};
    std::int32_t alignment_ = 0;
    bool alignmentKept_ = false;
    std::int64_t lastWaveIn_ = 0;
    std::int64_t lastVoice_ = 0;
    bool differenceNoted_ = false;
    std::atomic<bool> recording_{false};
    bool inputOpen_ = false;
    int recordFd_ = -1;
    std::int64_t recordLength_ = 0;
    std::atomic<std::int32_t> recordPeak_{0};
    std::vector<std::uint8_t> captureBuffer_;
    std::uint32_t outputVolume_ = 0;

    WaveSettings wave_;
    GrooveSettings groove_;
    EffectCoefficients waveCoefficients_;
    VoiceRecorder voiceRecorder_;
    std::unique_ptr<WavePlayer> wavePlayer_;
    bool waveVoiceOn_ = false;
    // The wave player's level, read by the host's meter on its own thread.
    std::atomic<std::int32_t> wavePeak_{0};
    bool renderToFile_ = false;
    std::uint64_t waveWritten_ = 0;
    std::unique_ptr<GrooveRenderer> grooveRenderer_;
    bool grooveLoaded_ = false;
    std::uint64_t grooveWritten_ = 0;
    std::int64_t grooveBase_ = 0;
    std::int32_t currentRow_ = 0;
    std::int32_t overlay_ = 0;
    bool GrooveOverlaid() const { return grooveLoaded_ && wave_.drumMute == 0 && groove_.patterns != 0; }
    void OverlayGroove();
    void StartGrooveVoice();
    void FeedGrooveVoice();
    void RenderGrooveInto(std::uint32_t bytes);
    void StartWaveVoice();
    void CloseWaveVoice();
    void FeedWaveVoice();
    void RenderWaveInto(std::uint32_t bytes);
    void RenderLoadedToRecordFile();
    struct SliceCache {
        int fd = -1;
        std::int64_t offset = -1, length = -1;
        std::vector<std::uint8_t> bytes;
    } slice_;
    int sliceCopies_ = 0;
    void StartMetronome(int voice);
    int MatrixBars() const;
    void RenderMatrix(std::int32_t firstStep);
    void StopMetronome();

    std::recursive_mutex streamLock_;
    std::recursive_mutex mixLock_;
    std::recursive_mutex voiceLock_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool workerRunning_ = false;
};

}  // namespace kv::legacy
