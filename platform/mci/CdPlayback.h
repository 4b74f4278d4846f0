#pragma once
// Plays the disc in a CdDrive: a reader thread feeds a sound output of its
// own from a sector on, and while the recorder listens it hands the same
// sound, mixed to mono and scaled by the CD line's gain, to the recorder's
// capture seam, so that recording while a track plays grabs the track.
//
// The position is what the output has played: the frames handed over less
// the blocks still queued. A read error or a disc taken out ends playback;
// TakeEnd tells the owner (polled on its thread; nothing calls back).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/mci/CdDrive.h"
#include "platform/sound/CaptureSource.h"

namespace kv::sound {
class SoundDevice;
class SoundOutput;
}  // namespace kv::sound

namespace kv::mci {

enum class CdEnd { DiscEnd, Failed };

class CdPlayback {
public:
    // Frames in one block of the output: four sectors.
    static constexpr int kBlockFrames = CdDrive::kSectorFrames * 4;

    // The drive is used under this object's lock from then on: reach it
    // through WithDrive while the playback lives.
    CdPlayback(CdDrive& drive, sound::SoundDevice& device);
    CdPlayback(const CdPlayback&) = delete;
    CdPlayback& operator=(const CdPlayback&) = delete;
    ~CdPlayback();

    // Plays from a position on the disc (ms); a running playback moves there.
    // Play and Resume return once the output plays.
    void Play(int64_t fromMs);
    // Holds at the position played so far; Resume goes on from there.
    void Pause();
    void Resume();
    void Stop();
    // Moves to a position (ms) and holds there, as a drive does when it seeks.
    void Seek(int64_t toMs);
    bool IsPlaying() const;
    bool IsPaused() const;
    // The position on the disc in ms.
    int64_t PositionMs() const;
    // Why playback ended by itself, once.
    std::optional<CdEnd> TakeEnd();

    // The CD's sound for the recorder; gain 0..1 (the CD line's volume).
    sound::CaptureSource& Capture() { return capture_; }
    void SetCaptureGain(float gain) { gain_.store(gain); }

    template <typename Call>
    auto WithDrive(Call&& call) {
        std::lock_guard lock(driveMutex_);
        return call(drive_);
    }

private:
    enum class Mode { Idle, Playing, Paused };

    class Grab final : public sound::CaptureSource {
    public:
        bool Start(sound::CaptureRing& ring, std::string& error) override;
        void Stop() override;
        std::optional<std::int64_t> Position() const override;
        void Feed(const std::int16_t* stereo, int frames, float gain);

    private:
        mutable std::mutex mutex_;
        sound::CaptureRing* ring_ = nullptr;
        std::vector<std::uint8_t> mono_;
    };

    void Run();
    void Feed(std::uint64_t generation, int32_t sector);
    // Under mutex_: stops what the feeder plays and makes it start anew.
    void Interrupt();
    int64_t PlayedFrameLocked() const;
    void WaitUntilPlaying(std::unique_lock<std::mutex>& lock);

    CdDrive& drive_;
    sound::SoundDevice& device_;
    std::mutex driveMutex_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Mode mode_ = Mode::Idle;
    bool feeding_ = false;
    bool quit_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t started_ = 0;             // the generation whose output last started playing
    int32_t next_ = 0;                      // the sector playback starts or resumes at
    int64_t feedBase_ = 0;                  // the frame the running feed started at
    int64_t published_ = 0;                 // frames it handed to the output
    sound::SoundOutput* output_ = nullptr;  // the running feed's output
    std::optional<CdEnd> end_;
    std::atomic<float> gain_{1.0f};
    Grab capture_;
    std::thread reader_;
};

}  // namespace kv::mci
