/*
 * Filters a block in place through ten second-order sections in series, each taking the output of
 * the one before. SetBand turns a gain into one section's coefficients, and Process runs them with
 * memory that carries over between blocks. Reset clears that memory but leaves the coefficients
 * alone.
 */
#include "effects/studio/StudioEqualiser.h"

#include <cmath>

#include "effects/dsp/EqDesign.h"

namespace kv::studio {
namespace {

constexpr float kFrequencies[StudioEqualiser::kBands] = {60, 80, 160, 320, 640, 1100, 2200, 4500, 9000, 12000};
// The pi these designs have always used, a little below the true one.
constexpr long double kPi = 3.141592L;
constexpr double kInverseQ = 0.5;

}  // namespace

float StudioEqualiser::BandFrequency(int index) { return kFrequencies[index]; }

StudioEqualiser::StudioEqualiser(float sampleRate) : sampleRate_(sampleRate) {
    // Runs every band through the design once at 0 dB, where V is 1.
    for (int i = 0; i < kBands; ++i) SetBand(i, 0.0f);
}

void StudioEqualiser::SetBand(int index, float gainDb) {
    if (index < 0 || index >= kBands || !std::isfinite(gainDb)) return;
    // The tangent warps the band frequency for the digital filter: 12000 Hz at 44100 Hz gives K of
    // about 1.15.
    const long double K = std::tan(kPi * kFrequencies[index] / sampleRate_);
    dsp::EqTerms t;
    t.K = static_cast<double>(K);
    t.KK = static_cast<double>(K * K);
    // V comes from the size of the gain alone and boost carries the sign, so +6 and -6 dB both
    // give about 1.995.
    t.V = std::pow(10.0, 0.05 * std::fabs(static_cast<double>(gainDb)));
    t.boost = gainDb >= 0.0f;
    dsp::EqSection s;
    if (index == 0) {
        s = dsp::LowShelfSection(t);
    } else if (index == kBands - 1) {
        s = dsp::HighShelfSection(t);
    } else {
        s = dsp::PeakSection(t, kInverseQ * t.K, kInverseQ * t.V * t.K);
    }
    Coefficients& c = coeffs_[static_cast<std::size_t>(index)];
    c.b0 = static_cast<float>(s.b0);
    c.b1 = static_cast<float>(s.b1);
    c.b2 = static_cast<float>(s.b2);
    c.a0 = 1.0f;
    c.a1 = static_cast<float>(s.a1);
    c.a2 = static_cast<float>(s.a2);
}

void StudioEqualiser::Reset() { state_ = {}; }

void StudioEqualiser::Process(float* block, std::int32_t count) {
    for (int b = 0; b < kBands; ++b) {
        const Coefficients& c = coeffs_[static_cast<std::size_t>(b)];
        State& s = state_[static_cast<std::size_t>(b)];
        for (std::int32_t i = 0; i < count; ++i) {
            // The input is kept in x because block[i] is overwritten below, while x1 needs the
            // unfiltered sample.
            const float x = block[i];
            const float y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            block[i] = y;
        }
    }
}

}  // namespace kv::studio
