#pragma once
// Second-order equaliser sections by the bilinear transform: low shelf, peak
// and high shelf. The coefficients describe
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
//
// The sections take the prewarped frequency and the level as terms: each user
// rounds those its own way (some through float), and the coefficients its
// filters have always had depend on that rounding. The master equaliser's
// float-rounded designs are at the end.

namespace kv::dsp {

struct EqSection {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
};

struct EqTerms {
    double K;    // tan(pi * frequency / sample rate)
    double KK;   // K squared
    double V;    // 10^(|gain in dB| / 20), at least 1
    bool boost;  // gain >= 0 dB; a cut uses the inverse of the boost's filter
};

EqSection LowShelfSection(const EqTerms& t);
EqSection HighShelfSection(const EqTerms& t);
// Kq = K / Q and VKq = V * K / Q, as rounded by the caller.
EqSection PeakSection(const EqTerms& t, double Kq, double VKq);

// The master equaliser's designs (frequencies in Hz, gains in dB, rates in
// frames per second): pi and the prewarped frequency are rounded to float
// before use and the coefficients handed over as floats. The bands' float
// words have always held exactly these values. A gain of exactly 0 dB gives
// the identity filter.
struct FloatEqSection {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
};

FloatEqSection LowShelfFloat(float frequency, float gainDb, float sampleRate);
FloatEqSection PeakFloat(float frequency, float gainDb, float q, float sampleRate);
FloatEqSection HighShelfFloat(float frequency, float gainDb, float sampleRate);

}  // namespace kv::dsp
