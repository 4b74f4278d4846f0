#pragma once
// The effect studio's engine: one loaded mono source (and optionally a
// vocoder carrier and a metronome click), played through harmonizer voices,
// the vocoder and the effect chain, to the sound card or into a WAV file.
//
// Threads: the client calls the operations, from any of its threads (one at
// a time reaches the sound output); the sound output's feeder thread
// runs FillBuffer; a colour change rebuilds the reverb on a worker thread.
// FillBuffer, Rewind and the voice, tempo, transpose and vocoder-switch
// operations take the engine's lock. Effect settings never wait for a block:
// they are queued and taken over by the next block, under its lock, and
// single values (volume, gains, tone, switches) are atomics read once a block.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/dac/DAC.h"
#include "effects/dsp/Array.h"
#include "effects/dsp/Chorus.h"
#include "effects/dsp/Distortion.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/MidSweep.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/studio/MetronomeClick.h"
#include "effects/studio/StudioEqualiser.h"
#include "effects/studio/StudioVocoder.h"
#include "effects/studio/VoicePlayer.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::studio {

inline constexpr int kStudioRate = 44100;
inline constexpr int kPlayBlockFrames = 8192;
inline constexpr int kWriteBlockFrames = 1024;
inline constexpr const char* kCannotCreateFile = "System::WAVWriter - cannot create file";
inline constexpr const char* kWriteFailed = "System::WAVWriter::Write - output to file has failed";

class FxEngine : public SoundSource {
public:
    // Plays through the given device, or the program's default one.
    explicit FxEngine(kv::sound::SoundDevice* device = nullptr);
    FxEngine(const FxEngine&) = delete;
    FxEngine& operator=(const FxEngine&) = delete;
    ~FxEngine() override;

    // Loading. Each stops playback first. A file that cannot be opened throws
    // from SetFileNoTS; SetFile and SetCarrierFile swallow every failure.
    void SetFileNoTS(const std::string& path);
    void SetFile(const std::string& path);
    void SetCarrierFile(const std::string& path);
    void SetBPM(float bpm);

    void Harmonizer_AddVoice(std::int32_t semitones);
    void Harmonizer_DelVoice(std::int32_t semitones);
    void Harmonizer_DelVoices();
    void Harmonizer_EnableVoice(std::int32_t semitones, bool enable);
    void Harmonizer_EnableVoices(bool on);
    void SetTempo(float tempo);
    void Vocoder_SetTone(float tone);
    void Vocoder_SetContour(float contour);
    void Vocoder_SetGain(float gain);
    void TransposeBy(std::int32_t semitones);
    void UseVocoder(std::uint8_t on);

    void UseEQ(std::uint8_t on);
    void EQ_SetBand(std::int32_t band, float dB);
    void UseDistortion(std::uint8_t on);
    void Distortion_SetDrive(std::int32_t drive);
    void Distortion_SetFilter(std::int32_t promille);
    void UseEcho(std::uint8_t on);
    void Echo_SetPattern(std::int16_t pattern);
    void Echo_SetDelayTime(std::int32_t samples);
    void Echo_SetQDelayTime(float bpm, std::int16_t numerator, std::int16_t denominator);
    void Echo_SetDelayTimeFader(std::int16_t promille);
    void Echo_SetFeedback(std::int32_t promille);
    void Echo_SetFXVolume(std::int32_t promille);
    void UseChorus(std::uint8_t on);
    void Chorus_SetVolume(std::int32_t promille);
    void Chorus_SetSpeed(std::int32_t promille);
    void UseMidSweep(std::uint8_t on);
    void MidSweep_SetResonance(std::int32_t promille);
    void MidSweep_SetDepth(std::int32_t promille);
    void MidSweep_SetSpeed(std::int32_t promille);
    void UseReverb(std::uint8_t on);
    void Reverb_SetColour(std::int16_t colour);
    void Reverb_SetTime(std::int32_t promille);
    void Reverb_SetPreDelay(std::int32_t samples);
    void Reverb_SetFXVolume(std::int32_t promille);

    void DoLoop(std::uint8_t on);
    void SetVolume(float volume);
    float GetPeak() const { return peak_.load(std::memory_order_relaxed); }
    void SetMetronomeWAV(const std::string& path);
    void UseMetronome(std::uint8_t on) { metronomeOn_.store(on, std::memory_order_relaxed); }
    // Renders the source with the current settings into a mono 44.1 kHz WAV
    // file; the file appears complete or not at all.
    bool WriteToWAV(const std::string& path);
    void Play();
    void Stop();

    // One block of mono 16-bit samples; the frames produced.
    std::int32_t FillBuffer(std::int16_t* out, std::int32_t frames);
    int Render(std::int16_t* frames, int frameCount) override { return FillBuffer(frames, frameCount); }

    // What tests look at.
    bool Stretched() const { return stretchActive_; }
    bool Looping() const { return loop_; }
    bool MetronomeOn() const { return metronomeOn_.load(std::memory_order_relaxed) != 0; }
    bool VocoderOn() const { return vocoderOn_.load(std::memory_order_relaxed) != 0; }
    std::uint32_t TransposeStep() const { return transposeStep_; }
    std::int32_t SourceFrames() const { return sourceSamples_.Count(); }
    const VoicePlayer& SourceHarmonizer() const { return sourceHarmonizer_; }
    const VoicePlayer& CarrierHarmonizer() const { return carrierHarmonizer_; }
    int VoiceExchanges() const { return exchanges_; }
    DAC& Output() { return output_; }
    // Waits for a colour rebuild on the worker to end.
    void JoinColourWorker();

private:
    enum class Op : std::uint8_t;
    struct Setting {
        Op op;
        std::int32_t a = 0, b = 0, c = 0;
        float f = 0.0f;
    };

    void Queue(const Setting& s);
    // Takes over the queued settings; under the lock.
    void ApplySettings();
    void Apply(const Setting& s);
    void Rewind();
    void RebuildColour();
    bool LoadMono(const std::string& path, dsp::Array<std::int16_t>& into);
    std::int32_t SourceStage(std::int32_t frames);
    std::int32_t RenderSource(std::int32_t* out, std::int32_t frames);
    void ToInt(std::int32_t count);
    void ToFloat(std::int32_t count);
    VoicePlayer& ActiveHarmonizer() { return VocoderOn() ? carrierHarmonizer_ : sourceHarmonizer_; }

    std::atomic<std::int16_t> reverbColour_{0};
    dsp::Array<std::int16_t> shortScratch_;
    dsp::Array<float> floatMain_, floatAlt_, floatSource_;
    dsp::Array<std::int32_t> intWork_;
    int workState_ = 0;  // 1: integers in intWork, 2: floats
    bool reverbOut_ = false;
    bool loop_ = false;
    dsp::Array<std::int16_t> carrierSamples_;
    dsp::Array<std::int16_t> sourceSamples_;
    MetronomeClick metronome_;
    float tempo_ = 1.0f;
    std::uint32_t transposeStep_ = 0x10000;  // 16.16
    std::uint64_t sourcePos_ = 0;            // 16.16
    VoicePlayer sourceHarmonizer_;
    bool stretchActive_ = false;
    VoicePlayer carrierHarmonizer_;
    bool carrierLoaded_ = false;
    StudioVocoder vocoder_{static_cast<float>(kStudioRate)};
    std::atomic<float> toneInput_{1.0f}, toneFeedback_{0.0f};
    std::atomic<bool> toneHighPass_{false};
    float toneState_ = 0.0f;
    StudioEqualiser equaliser_{static_cast<float>(kStudioRate)};
    dsp::Distortion distortion_;
    dsp::Echo echo_;
    dsp::Chorus chorus_;
    dsp::MidSweep midSweep_;
    dsp::ReverbUnit reverb_;
    std::atomic<std::uint8_t> eqOn_{0}, distortionOn_{0}, echoOn_{0}, chorusOn_{0}, midSweepOn_{0}, reverbOn_{0},
        vocoderOn_{0}, metronomeOn_{0};
    std::atomic<float> vocoderGain_{0.004f};
    std::atomic<float> volume_{1.0f};
    std::atomic<float> peak_{0.0f};
    std::atomic<float> bpm_{125.0f};
    std::int64_t renderedFrames_ = 0;
    bool writingFile_ = false;
    int exchanges_ = 0;

    // Serialises what reaches the sound output, whichever client thread calls.
    std::recursive_mutex control_;
    std::thread colourWorker_;
    std::atomic<bool> rebuilding_{false};
    std::shared_mutex lock_;
    std::mutex settingsMutex_;
    std::vector<Setting> pending_, taking_;
    DAC output_;
};

}  // namespace kv::studio
