#pragma once
// The master output stage: the stereo chain's settings, a double buffer the
// client refills on request, a playback thread that runs it through the chain
// to the output port, peaks of what is heard, and export to a WAV file.
//
// Threads: every method runs on the host's thread; the playback thread asks
// for halves through the poster and waits for the answer or for a stop,
// whichever comes first, so a client that never answers cannot hold a stop.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "activex/masteroutput/OutputPort.h"
#include "activex/masteroutput/WavExport.h"
#include "kv/masteroutput/masteroutput.h"

namespace kv::masteroutput {

class MasterOutputControl : public KV_Endstufe2 {
public:
    using PortMaker = std::function<std::unique_ptr<OutputPort>()>;

    explicit MasterOutputControl(PortMaker makePort);
    ~MasterOutputControl() override;

    void EnableEqualizer(std::int32_t bEnable) override;
    void SetEqualizerGain(std::int16_t band, float gain) override;
    void EnableCompressor(std::int32_t bEnable) override;
    void SetCompressorDrive(std::int16_t promille) override;
    void SetCompressorSpeed(std::int16_t promille) override;
    void SetCompressorGain(std::int16_t promille) override;
    void EnableStereoWide(std::int32_t bEnable) override;
    void SetStereoWide(std::int16_t promille) override;
    void SetMasterVolume(std::int16_t promille) override;
    void SetBufferLen(std::int32_t bufferLen) override;
    void RestartSound() override;
    bool RenderBuffer(std::int16_t* source, std::size_t sourceLen, std::int16_t* dest, std::size_t destLen) override;
    std::int32_t GetDestBufferLen() override;

    bool SetPlaybackBufferlen(std::int32_t bufferLen) override;
    bool AddPlaybackBuffer(const std::int16_t* buffer, std::size_t length) override;
    void AddPlaybackNull() override;
    void PlaybackStart() override;
    void PlaybackStop() override;
    void SetPlaybackPitch(std::int16_t promille) override;
    std::int64_t GetPlayTime() override;

    const std::int16_t* GetAnimatorBuffer() override;
    std::int32_t GetAnimatorBufferLen() override;
    void AktualizePeeks() override;
    std::int16_t GetPeekLeft() override { return peakLeft_; }
    std::int16_t GetPeekRight() override { return peakRight_; }

    bool ExportFileStart(const std::string& fileName, std::int32_t bFileHeader) override;
    bool ExportFileNext(std::int16_t* buffer, std::int32_t bufferLen) override;

    void SetEventSink(std::function<void()> playbackBufferFinished) override;
    void SetPoster(KvEndstufePostFn post) override;

    // The rate the pitch plays at, in Hz.
    std::int32_t PlaybackRate() const { return rate_; }
    std::uint32_t WriteHalf() const { return writeHalf_; }
    std::uint32_t HalfSize() const { return halfSize_; }
    bool PlaybackRunning() const { return thread_.joinable(); }

private:
    // One playback's stop flag and the answer to its last request.
    struct Run {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
        bool finished = false;
        std::uint64_t asked = 0;
        std::uint64_t answered = 0;
    };
    // Where the events go; outlives the control in calls still posted.
    struct Channel {
        std::mutex mutex;
        std::function<void()> sink;
        KvEndstufePostFn post;
        bool firing = false;  // host thread only
    };

    void ThreadBody(std::shared_ptr<Run> run, std::uint32_t writeHalf, std::int16_t pitch);
    bool Ask(const std::shared_ptr<Run>& run);
    // Waits up to the stop wait for the thread to end; true when it ended
    // and was joined.
    bool JoinWithin(int ms);
    void JoinAlways();

    PortMaker makePort_;
    std::unique_ptr<OutputPort> port_;
    std::mutex chainMutex_;
    std::mutex animatorMutex_;
    std::vector<std::uint8_t> ring_;
    std::vector<std::int32_t> animator_;  // header words, then the audio
    std::vector<std::uint8_t> doubleBuffer_;
    std::uint32_t halfSize_ = 0;
    std::int32_t renderLen_ = 0;  // SetBufferLen's, in 16-bit values
    std::uint32_t writeHalf_ = 0;
    std::int16_t pitch_ = 500;
    std::int32_t rate_ = 44100;
    std::int16_t peakLeft_ = 0;
    std::int16_t peakRight_ = 0;
    std::int64_t peakPosition_ = -1;
    std::atomic<std::uint64_t> playPosition_{0};
    std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
    std::shared_ptr<Run> run_;
    std::thread thread_;
    WavExport export_;
};

// 22050 x 2^(promille x 0.002), truncated; promille clamped to 0..1000.
std::int32_t RateForPitch(std::int16_t promille);
// 1000 x log10(1 + largest x 9 / 32768), truncated.
std::int16_t PeakValue(std::int32_t largest);

}  // namespace kv::masteroutput
