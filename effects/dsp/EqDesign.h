#pragma once
// Second-order equaliser sections by the bilinear transform: low shelf, peak
// and high shelf. The coefficients describe
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
//
// Callers prewarp the frequency and turn the gain into a level themselves:
// each rounds those terms its own way (some through float), and the
// coefficients their filters have always had depend on that rounding.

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

}  // namespace kv::dsp
