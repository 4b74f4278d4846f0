#pragma once
// The sample editor's player: the edit buffer the caller fills with the
// samples to play, its voices, effects, metronome and tuning tone, and an
// output of its own. The song and its engine are never touched.
//
// Graph, pulled by the output's feeder:
//   mixer <- sample path: transport -> loop -> editor volume -> effects -> voices
//         <- metronome:   gain -> looped click
//         <- tuning tone: gain -> looped tone
//
// Thread rule: every operation runs on the owner's thread (the user
// interface); operations that change what the feeder walks hold the render
// lock, which the feeder only tries (a block that finds it held is silence).
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/audio/EventLock.h"
#include "bridge/audio/RenderDynamics.h"
#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/RenderTransport.h"
#include "bridge/audio/WaveFile.h"
#include "bridge/audio/editor/EditorEffectChain.h"
#include "bridge/audio/editor/EditorNodes.h"
#include "bridge/audio/editor/VoiceBank.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::editor {

class EditorEngine {
public:
    static constexpr int kNoPosition = -1;
    static constexpr int kDefaultRate = 140;
    // Tempi the editor plays; outside them a stretch would stop or run away.
    static constexpr int kSlowestRate = 1;
    static constexpr int kFastestRate = 999;

    explicit EditorEngine(kv::sound::SoundDevice* device = nullptr);
    EditorEngine(const EditorEngine&) = delete;
    EditorEngine& operator=(const EditorEngine&) = delete;
    ~EditorEngine();

    // The edit buffer: frames of 16-bit stereo, the caller's to fill. The
    // same length keeps the buffer; null when it cannot be had (or frames
    // is 0), and the editor then has no buffer.
    std::int16_t* AllocateEditSample(int frames);
    std::int16_t* Buffer() const { return buffer_.get(); }
    int BufferFrames() const { return bufferFrames_; }
    // 0 stops; anything else prepares the buffer and plays it from its start.
    // False when the output could not be started.
    bool Play(int flag);
    void Stop();
    void Loop(bool on);
    // Frames of the buffer played, -1 at the end (or without a buffer).
    int StreamedSamples();
    void SetSampleRate(int rate);
    void SetVolume(double v);
    // Sounds loaded from WAV files; false when nothing was loaded.
    bool SetMetronomeSample(const std::string& path);
    bool SetTuneAFile(const std::string& path);
    void UseMetronome(bool on) { Switch(metronome_, on); }
    void UseTuneA(bool on) { Switch(tune_, on); }
    // Renders the buffer through voices and effects into a 16-bit stereo
    // 44.1 kHz WAV file; false on failure (the file is then as it was).
    bool SaveSample(const std::string& path);

    // Effects after the voices.
    EditorEffectChain& Chain() { return chain_; }
    void PowerSweepSetTime(double t) { chain_.SweepFilter().SetTime(t, lengthBeats_); }
    double SweepSliderValue(double x);

    // Vocoder and harmonizer.
    void VocoderUse(bool on);
    void VocoderSetSound(const std::string& path);
    void VocoderSetContour(double c) { bank_.SetContour(c); }
    void VocoderSetTone(double t) { bank_.SetTone(t); }
    void AddHarmonizerVoice(int semitones);
    void RemoveHarmonizerVoice(int semitones);
    void UseHarmonizer(bool on);
    const VoiceBank& Bank() const { return bank_; }

    // Time and tune. A rate outside 1..999 is refused (false).
    bool SetOriginalRate(int bpm);
    bool SetNewRate(int bpm);
    int CurrentRate() const { return currentRate_; }
    int OriginalRate() const { return originalRate_; }
    void SetTune(double semitones);
    void UseTimeTune(bool on);

    bool Playing() const { return playing_; }
    float PathGain() const { return volume_.gain.load(std::memory_order_relaxed); }
    float MetronomeGain() const { return metronome_.gain.gain.load(std::memory_order_relaxed); }
    float TuneGain() const { return tune_.gain.gain.load(std::memory_order_relaxed); }
    std::size_t MixerInputs() const { return mixer_.Inputs(); }
    double LoopEnd() { return transport_.Loop().LoopEnd(); }
    RenderNode& SamplePath() { return transport_; }
    // What the output's feeder calls for each block.
    SoundSource& BlockSource() { return player_; }

private:
    struct SoundPath {
        GainNode gain;
        LoopedSamplePlayer player;
        WaveFile file;
        bool muted = false;
        float saved = 1.0f;
    };
    void Switch(SoundPath& path, bool on);
    bool LoadSound(SoundPath& sound, const std::string& path);
    void ApplyRate(int bpm);
    void UpdateLoop();
    double EffectiveRate() const { return sampleRate_ > 0.0f ? sampleRate_ : 44100.0; }

    std::unique_ptr<std::int16_t[]> buffer_;
    int bufferFrames_ = 0;
    double lengthBeats_ = 0.0;
    float sampleRate_ = -1.0f;
    double volumeSetting_ = 1.0;
    double tuneOffset_ = -13.0;  // never set
    int originalRate_ = kDefaultRate, currentRate_ = kDefaultRate;
    double ratio_ = 1.0;
    bool loop_ = false;
    bool playing_ = false;
    bool justPrepared_ = false;

    EventLock lock_;
    VoiceBank bank_;
    EditorEffectChain chain_;
    GainNode volume_;
    TransportNode transport_;
    SoundPath metronome_, tune_;
    WaveFile carrier_;
    EditorMixer mixer_;
    RenderPlayer player_;
};

}  // namespace kv::editor
