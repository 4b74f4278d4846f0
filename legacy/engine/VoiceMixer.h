#pragma once
// The engine's voices: 28 software voices mixed into one sound output. Each
// voice is a ring of 16-bit samples (mono or stereo) that the engine keeps
// filled ahead of the voice's play cursor, played at its own frequency with
// linear interpolation, at its own volume and pan, once or looping.
//
// Threads: every method but Render is for the engine's threads, which call
// them one at a time (the engine holds its own voice lock around them). The
// output's feeder thread renders; it never waits: when a voice is being
// created or closed at that moment it plays one block of silence instead.
// Ring contents are written and read sample by sample through atomics, so a
// write just behind the play cursor never tears a sample.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace kv::sound {
class SoundDevice;
class SoundOutput;
}  // namespace kv::sound

namespace kv::legacy {

class VoiceMixer {
public:
    static constexpr int kVoices = 29;  // index 0 stands for the output itself
    static constexpr int kOutputRate = 44100;
    static constexpr int kMinFrequency = 100;
    static constexpr int kMaxFrequency = 100000;
    static constexpr int kDefaultBlockFrames = 1024;

    // Opens a 44100 Hz 16-bit stereo output on device and starts its feeder;
    // without a device (or when the device refuses the format) the mixer
    // still holds voices and renders on request, but nothing is heard.
    explicit VoiceMixer(kv::sound::SoundDevice* device, int blockFrames = kDefaultBlockFrames);
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;
    ~VoiceMixer();

    // True when the output opened at 44100 Hz, 16 bits, stereo.
    bool OutputOpen() const { return output_ != nullptr; }

    // A voice of 1..28 with a ring of ringBytes (whole frames; at most 16 MB),
    // stopped, at 44100 Hz, full volume, centred. Replaces an existing ring.
    bool Create(int voice, int channels, std::uint32_t ringBytes);
    void Close(int voice);
    bool Created(int voice) const;
    std::uint32_t RingBytes(int voice) const;

    // Copies bytes into the ring from a byte offset on, wrapping at its end.
    // Offsets and lengths count whole 16-bit samples (a last odd byte is
    // dropped); more than the ring holds is refused.
    bool Write(int voice, std::uint32_t offset, std::span<const std::uint8_t> bytes);
    bool WriteSilence(int voice, std::uint32_t offset, std::uint32_t bytes);
    // Reads the ring back (tests, and the capture of what a voice plays).
    std::vector<std::uint8_t> Read(int voice, std::uint32_t offset, std::uint32_t bytes) const;

    struct Cursors {
        std::uint32_t play = 0;   // the byte the voice reads next
        std::uint32_t write = 0;  // from here on the ring may be written
    };
    std::optional<Cursors> GetCursors(int voice) const;
    bool SetPlayCursor(int voice, std::uint32_t byteOffset);
    // Ring wraps since the voice was created (a looping voice only).
    std::uint64_t Wraps(int voice) const;

    bool SetFrequency(int voice, int hz);     // kMinFrequency..kMaxFrequency
    bool SetVolume(int voice, int centibel);  // kVolumeSilent..kVolumeFull
    bool SetPan(int voice, int pan);          // kPanLeft..kPanRight, or kPanMute
    int Frequency(int voice) const;
    int Volume(int voice) const;
    int Pan(int voice) const;

    bool Play(int voice, bool looping);
    bool Stop(int voice);
    // Starts all the voices in the same output frame, so that loops meant to
    // run together stay in step to the sample.
    bool PlayTogether(std::span<const int> voices, bool looping);
    bool IsPlaying(int voice) const;
    // Starts a voice at the frame of the leader's ring where the leader plays
    // now, in the same hold of the lock (so to the sample): a loop laid out
    // frame for frame like the leader's stays in step with it.
    bool PlayInStepWith(int voice, int leader, bool looping);

    // The output level all voices pass through (0..65535, 65535 = unity): the
    // stand-in for a system mixer's wave volume when there is none.
    void SetOutputLevel(std::uint16_t level);
    std::uint16_t OutputLevel() const { return outputLevel_.load(std::memory_order_relaxed); }

    // Mixes the next frames of every playing voice into out (interleaved
    // stereo) and moves their cursors on. The feeder calls it; a mixer without
    // an output is driven through it directly.
    void Render(std::span<std::int16_t> out);

private:
    struct Voice {
        std::unique_ptr<std::atomic<std::int16_t>[]> ring;
        std::uint32_t ringFrames = 0;
        int channels = 0;
        int frequency = kOutputRate;
        int volume = 0;
        int pan = 0;
        bool playing = false;
        bool looping = false;
        std::uint64_t position = 0;  // frames in 32.32 fixed point inside the ring
        std::atomic<std::uint32_t> playByte{0};
        std::atomic<std::uint64_t> wraps{0};
    };
    static bool ValidVoice(int voice) { return voice > 0 && voice < kVoices; }
    void RenderVoice(Voice& v, std::span<float> mix);
    void FeederLoop();

    std::array<Voice, kVoices> voices_;
    // Held by engine calls that change what the feeder reads; the feeder only
    // tries it.
    mutable std::mutex structure_;
    std::atomic<std::uint16_t> outputLevel_{65535};
    std::vector<float> mix_;
    std::unique_ptr<kv::sound::SoundOutput> output_;
    std::thread feeder_;
};

}  // namespace kv::legacy
