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

}  // namespace kv::dsp
