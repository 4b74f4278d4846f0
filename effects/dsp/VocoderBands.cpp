/*
 * Designs and runs the filters of a vocoder. SetUp gives the modulator and carrier banks identical
 * band-pass sections and resets the followers, while SetContour changes only how fast the
 * followers react. Filter and follower states carry over between blocks until Clear or SetUp.
 */
#include "effects/dsp/VocoderBands.h"

#include <cmath>

namespace kv::dsp {
namespace {
// The pi the band designs have always been made with.
constexpr float kBandPi = 3.1415925f;
}  // namespace

void BandPass::Process(float* block, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const float w = block[i] - a1 * s1 - a2 * s2;
        block[i] = b0 * w + b1 * s1 + b2 * s2;
        // s2 must take the old s1 before w replaces it.
        s2 = s1;
        s1 = w;
    }
}

void EnvelopeFollower::Process(float* block, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        state_ = attack_ * std::fabs(block[i]) + memory_ * state_;
        block[i] = state_;
    }
}

float VocoderBandFrequency(int band) {
    const float r = static_cast<float>(band + 1) / 16.0f;
    // Squaring packs the bands closer at the low end: band 0 is at about 89 Hz and band 15 at
    // 10050 Hz.
    return r * r * 10000.0f + 50.0f;
}

ToneWeights ToneFor(float tone) {
    // fmax drops a NaN, so a NaN tone is taken as -1.
    const float t = std::fmin(std::fmax(tone, -1.0f), 1.0f);
    ToneWeights w;
    if (t > 0.0f) {
        // Just above 0 the input weight is 0.01 and the feedback 0.99; at 1 they are 1 and 0.
        w.input = t * t * t * t * 0.99f + 0.01f;
        w.feedback = 1.0f - w.input;
        w.highPass = true;
    } else {
        w.feedback = std::pow(-t, 0.25f);
        w.input = 1.0f - w.feedback;
    }
    return w;
}

void VocoderBands::SetUp(float sampleRate) {
    for (int i = 0; i < kBands; ++i) {
        const float fc = VocoderBandFrequency(i);
        // The bandwidth is an eighth of the centre frequency, so every band has the same relative
        // width: about 1256 Hz at 10050 Hz.
        const float c = 1.0f / std::tan(kBandPi * (fc * 0.125f) / sampleRate);
        const float d = 1.0f / (c + 1.0f);
        BandPass band;
        band.b0 = d;
        band.b1 = 0.0f;
        band.b2 = -d;
        band.a1 = -d * 2.0f * std::cos(2.0f * kBandPi * fc / sampleRate) * c;
        band.a2 = d * (c - 1.0f);
        // Copying a fresh section also zeroes the delay states, so no sound from the earlier
        // design remains.
        modulator[static_cast<std::size_t>(i)] = band;
        carrier[static_cast<std::size_t>(i)] = band;
    }
    for (auto& e : envelope) {
        // This replaces any contour set before, so SetContour has to follow SetUp.
        e.SetCoefficient(EnvelopeFollower::kDefaultCoefficient);
        e.Clear();
    }
}

void VocoderBands::SetContour(float contour) {
    if (!(contour >= 0.0f)) contour = 0.0f;  // NaN too
    if (contour > 1.0f) contour = 1.0f;
    // A contour of 1 gives the default 0.002, and 0.5 gives 0.001, which follows half as fast.
    for (auto& e : envelope) e.SetCoefficient(contour * 0.002f);
}

void VocoderBands::Clear() {
    for (auto& b : modulator) b.Clear();
    for (auto& b : carrier) b.Clear();
    for (auto& e : envelope) e.Clear();
}

}  // namespace kv::dsp
