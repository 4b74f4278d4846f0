#include "effects/dsp/EqDesign.h"

#include <cmath>

namespace kv::dsp {
namespace {

EqSection Make(double b0, double b1, double b2, double a1, double a2) {
    EqSection s;
    s.b0 = b0;
    s.b1 = b1;
    s.b2 = b2;
    s.a1 = a1;
    s.a2 = a2;
    return s;
}

// pi and K rounded to float, as the master equaliser's designs have them.
constexpr float kFloatPi = 3.1415927f;

EqTerms FloatRoundedTerms(float frequency, float gainDb, float sampleRate) {
    EqTerms t;
    t.K = static_cast<float>(std::tan(static_cast<double>(kFloatPi) * frequency / sampleRate));
    t.KK = t.K * t.K;
    t.V = std::pow(10.0, std::fabs(gainDb) * 0.05);
    t.boost = gainDb >= 0.0f;
    return t;
}

FloatEqSection ToFloat(const EqSection& s) {
    FloatEqSection c;
    c.a1 = static_cast<float>(s.a1);
    c.a2 = static_cast<float>(s.a2);
    c.b0 = static_cast<float>(s.b0);
    c.b1 = static_cast<float>(s.b1);
    c.b2 = static_cast<float>(s.b2);
    return c;
}

}  // namespace

EqSection LowShelfSection(const EqTerms& t) {
    const double K = t.K, KK = t.KK, V = t.V;
    const double r2 = std::sqrt(2.0), r2V = std::sqrt(2.0 * V);
    if (t.boost) {
        const double d = 1.0 + r2 * K + KK;
        return Make((1.0 + r2V * K + V * KK) / d, 2.0 * (V * KK - 1.0) / d, (1.0 - r2V * K + V * KK) / d,
                    2.0 * (KK - 1.0) / d, (1.0 - r2 * K + KK) / d);
    }
    const double d = 1.0 + r2V * K + V * KK;
    return Make((1.0 + r2 * K + KK) / d, 2.0 * (KK - 1.0) / d, (1.0 - r2 * K + KK) / d, 2.0 * (V * KK - 1.0) / d,
                (1.0 - r2V * K + V * KK) / d);
}

EqSection HighShelfSection(const EqTerms& t) {
    const double K = t.K, KK = t.KK, V = t.V;
    const double r2 = std::sqrt(2.0), r2V = std::sqrt(2.0 * V);
    if (t.boost) {
        const double d = 1.0 + r2 * K + KK;
        return Make((V + r2V * K + KK) / d, 2.0 * (KK - V) / d, (V - r2V * K + KK) / d, 2.0 * (KK - 1.0) / d,
                    (1.0 - r2 * K + KK) / d);
    }
    // The numerator and the denominator are normalised separately.
    const double n = V + r2V * K + KK;
    const double r2overV = std::sqrt(2.0 / V);
    const double d = 1.0 + r2overV * K + KK / V;
    return Make((1.0 + r2 * K + KK) / n, 2.0 * (KK - 1.0) / n, (1.0 - r2 * K + KK) / n, 2.0 * (KK / V - 1.0) / d,
                (1.0 - r2overV * K + KK / V) / d);
}

EqSection PeakSection(const EqTerms& t, double Kq, double VKq) {
    const double KK = t.KK;
    if (t.boost) {
        const double d = 1.0 + Kq + KK;
        const double b1 = 2.0 * (KK - 1.0) / d;
        return Make((1.0 + VKq + KK) / d, b1, (1.0 - VKq + KK) / d, b1, (1.0 - Kq + KK) / d);
    }
    const double d = 1.0 + VKq + KK;
    const double b1 = 2.0 * (KK - 1.0) / d;
    return Make((1.0 + Kq + KK) / d, b1, (1.0 - Kq + KK) / d, b1, (1.0 - VKq + KK) / d);
}

FloatEqSection LowShelfFloat(float frequency, float gainDb, float sampleRate) {
    return ToFloat(LowShelfSection(FloatRoundedTerms(frequency, gainDb, sampleRate)));
}

FloatEqSection PeakFloat(float frequency, float gainDb, float q, float sampleRate) {
    const EqTerms t = FloatRoundedTerms(frequency, gainDb, sampleRate);
    const double Kq = t.K / q;
    return ToFloat(PeakSection(t, Kq, t.V * Kq));
}

FloatEqSection HighShelfFloat(float frequency, float gainDb, float sampleRate) {
    return ToFloat(HighShelfSection(FloatRoundedTerms(frequency, gainDb, sampleRate)));
}

}  // namespace kv::dsp
