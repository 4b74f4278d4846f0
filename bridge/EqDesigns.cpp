#include "bridge/EqDesigns.h"

#include <cmath>

namespace {
// pi and K are rounded to float before use; the designs are defined that way,
// so coefficients agree with those computed elsewhere from the same formulas.
constexpr float kPi = 3.1415927f;

float WarpedK(float frequency, float sampleRate) {
    return static_cast<float>(std::tan(static_cast<double>(kPi) * frequency / sampleRate));
}
double Level(float gainDb) { return std::pow(10.0, std::fabs(gainDb) * 0.05); }

EqCoefficients Make(double a1, double a2, double b0, double b1, double b2) {
    EqCoefficients c;
    c.a1 = static_cast<float>(a1);
    c.a2 = static_cast<float>(a2);
    c.b0 = static_cast<float>(b0);
    c.b1 = static_cast<float>(b1);
    c.b2 = static_cast<float>(b2);
    return c;
}
}  // namespace

EqCoefficients EqLowShelf(float frequency, float gainDb, float sampleRate) {
    const double K = WarpedK(frequency, sampleRate);
    const double V = Level(gainDb);
    const double r2 = std::sqrt(2.0), r2V = std::sqrt(2.0 * V), KK = K * K;
    if (gainDb >= 0.0f) {
        const double D = 1.0 + r2 * K + KK;
        return Make(2.0 * (KK - 1.0) / D, (1.0 - r2 * K + KK) / D, (1.0 + r2V * K + V * KK) / D,
                    2.0 * (V * KK - 1.0) / D, (1.0 - r2V * K + V * KK) / D);
    }
    const double D = 1.0 + r2V * K + V * KK;
    return Make(2.0 * (V * KK - 1.0) / D, (1.0 - r2V * K + V * KK) / D, (1.0 + r2 * K + KK) / D, 2.0 * (KK - 1.0) / D,
                (1.0 - r2 * K + KK) / D);
}

EqCoefficients EqPeak(float frequency, float gainDb, float q, float sampleRate) {
    const double K = WarpedK(frequency, sampleRate);
    const double V = Level(gainDb);
    const double KK = K * K, Kq = K / q;
    if (gainDb >= 0.0f) {
        const double D = 1.0 + Kq + KK;
        const double b1 = 2.0 * (KK - 1.0) / D;
        return Make(b1, (1.0 - Kq + KK) / D, (1.0 + V * Kq + KK) / D, b1, (1.0 - V * Kq + KK) / D);
    }
    const double D = 1.0 + V * Kq + KK;
    const double b1 = 2.0 * (KK - 1.0) / D;
    return Make(b1, (1.0 - V * Kq + KK) / D, (1.0 + Kq + KK) / D, b1, (1.0 - Kq + KK) / D);
}

EqCoefficients EqHighShelf(float frequency, float gainDb, float sampleRate) {
    const double K = WarpedK(frequency, sampleRate);
    const double V = Level(gainDb);
    const double r2 = std::sqrt(2.0), r2V = std::sqrt(2.0 * V), KK = K * K;
    if (gainDb >= 0.0f) {
        const double D = 1.0 + r2 * K + KK;
        return Make(2.0 * (KK - 1.0) / D, (1.0 - r2 * K + KK) / D, (V + r2V * K + KK) / D, 2.0 * (KK - V) / D,
                    (V - r2V * K + KK) / D);
    }
    const double Db = V + r2V * K + KK;
    const double r2overV = std::sqrt(2.0 / V);
    const double Da = 1.0 + r2overV * K + KK / V;
    return Make(2.0 * (KK / V - 1.0) / Da, (1.0 - r2overV * K + KK / V) / Da, (1.0 + r2 * K + KK) / Db,
                2.0 * (KK - 1.0) / Db, (1.0 - r2 * K + KK) / Db);
}
