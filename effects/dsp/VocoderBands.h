#pragma once
// The vocoder's band filters: sixteen band-pass sections spread from 50 Hz to
// about 10 kHz for the modulator and the same for the carrier, and an
// envelope follower per band. Both sound libraries build their vocoders on
// these; how the bands are combined is each vocoder's own.
#include <array>
#include <cstdint>

namespace kv::dsp {

// Second-order band-pass, direct form II, in place.
struct BandPass {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    void Process(float* block, std::int32_t count);
    void Clear() { s1 = s2 = 0.0f; }
};

// Rectifies and smooths: e = c |x| + (1 - c) e; each sample becomes e.
class EnvelopeFollower {
public:
    static constexpr float kDefaultCoefficient = 0.002f;

    void SetCoefficient(float c) {
        attack_ = c;
        memory_ = 1.0f - c;
    }
    void Process(float* block, std::int32_t count);
    void Clear() { state_ = 0.0f; }

    float Attack() const { return attack_; }
    float State() const { return state_; }

private:
    float attack_ = kDefaultCoefficient;
    float memory_ = 1.0f - kDefaultCoefficient;
    float state_ = 0.0f;
};

class VocoderBands {
public:
    static constexpr int kBands = 16;

    explicit VocoderBands(float sampleRate = 44100.0f) { SetUp(sampleRate); }

    // Designs both banks for the rate and clears every state.
    void SetUp(float sampleRate);
    // Every follower gets contour x 0.002. A contour outside 0..1 would make
    // the followers unstable (or freeze them), so it is clamped first.
    void SetContour(float contour);
    void Clear();

    std::array<BandPass, kBands> modulator;
    std::array<BandPass, kBands> carrier;
    std::array<EnvelopeFollower, kBands> envelope;
};

// The centre frequency of band i (0..15).
float VocoderBandFrequency(int band);

// The one-pole tone filter behind a vocoder, s = s x feedback + x x input:
// tone 0 passes the sound, towards -1 it darkens (the low-pass), towards 1 it
// thins (the input less the low-pass). Tones outside -1..1 are taken as
// their end, where the filter is still stable.
struct ToneWeights {
    float input = 1.0f;
    float feedback = 0.0f;
    bool highPass = false;
};
ToneWeights ToneFor(float tone);

}  // namespace kv::dsp
