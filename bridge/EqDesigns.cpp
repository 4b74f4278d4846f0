#include "bridge/EqDesigns.h"

#include <cmath>

#include "effects/dsp/EqDesign.h"

namespace {
// pi and K are rounded to float before use; the designs are defined that way,
// so coefficients agree with those computed elsewhere from the same formulas.
constexpr float kPi = 3.1415927f;

kv::dsp::EqTerms Terms(float frequency, float gainDb, float sampleRate) {
    kv::dsp::EqTerms t;
    t.K = static_cast<float>(std::tan(static_cast<double>(kPi) * frequency / sampleRate));
    t.KK = t.K * t.K;
    t.V = std::pow(10.0, std::fabs(gainDb) * 0.05);
    t.boost = gainDb >= 0.0f;
    return t;
}

EqCoefficients ToFloat(const kv::dsp::EqSection& s) {
    EqCoefficients c;
    c.a1 = static_cast<float>(s.a1);
    c.a2 = static_cast<float>(s.a2);
    c.b0 = static_cast<float>(s.b0);
    c.b1 = static_cast<float>(s.b1);
    c.b2 = static_cast<float>(s.b2);
    return c;
}
}  // namespace

EqCoefficients EqLowShelf(float frequency, float gainDb, float sampleRate) {
    return ToFloat(kv::dsp::LowShelfSection(Terms(frequency, gainDb, sampleRate)));
}

EqCoefficients EqPeak(float frequency, float gainDb, float q, float sampleRate) {
    const kv::dsp::EqTerms t = Terms(frequency, gainDb, sampleRate);
    const double Kq = t.K / q;
    return ToFloat(kv::dsp::PeakSection(t, Kq, t.V * Kq));
}

EqCoefficients EqHighShelf(float frequency, float gainDb, float sampleRate) {
    return ToFloat(kv::dsp::HighShelfSection(Terms(frequency, gainDb, sampleRate)));
}
