#pragma once
// The studio's sample source: a mono sample read by a list of voices, each at
// its own interval and all at one tempo, mixed into 32-bit samples. Pitch and
// tempo change independently (see dsp::PitchVoice); the pitch periods are
// found once, when the sample is loaded.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "effects/dsp/Array.h"
#include "effects/dsp/PitchVoice.h"

namespace kv::studio {

class VoicePlayer {
public:
    // The sample stays the caller's; it must outlive the player's reads.
    void Load(const std::int16_t* samples, std::int32_t count);

    // A new voice is silent until enabled.
    void AddVoice(std::int32_t interval);
    void DelVoice(std::int32_t interval);
    void DelVoices() { voices_.clear(); }
    void EnableVoice(std::int32_t interval, bool on);
    void EnableVoices(bool on);
    void TransposeBy(std::int32_t semitones);
    std::int32_t Transpose() const { return transpose_; }
    void SetTempo(double ratio);
    void SetLoop(bool on) { loop_ = on; }
    void SetVoicesLoop(bool on);
    void Rewind();
    // Frames produced into out (count frames are always cleared first).
    std::int32_t Read(std::int32_t* out, std::int32_t count);
    // Voices' enabled states and the transpositions change places with
    // other's, so harmonies follow the sound when the vocoder is switched.
    void ExchangeVoiceSettings(VoicePlayer& other);

    const std::vector<std::int32_t>& Marks() const { return marks_; }
    std::size_t VoiceCount() const { return voices_.size(); }
    const dsp::PitchVoice& Voice(std::size_t i) const { return *voices_[i]; }
    double Position() const { return position_; }
    double Tempo() const { return tempo_; }

private:
    std::int32_t PlainRead(std::int32_t* out, std::int32_t count);
    void SetPitchOf(dsp::PitchVoice& voice) const;
    std::vector<std::pair<std::int32_t, bool>> Settings() const;

    std::vector<std::unique_ptr<dsp::PitchVoice>> voices_;
    std::vector<std::int32_t> marks_;
    const std::int16_t* samples_ = nullptr;
    std::int32_t count_ = 0;
    dsp::Array<std::int16_t> work_;
    bool loop_ = false;
    bool voicesLoop_ = false;
    double position_ = 0.0;
    std::int32_t transpose_ = 0;
    double tempo_ = 1.0;
};

}  // namespace kv::studio
