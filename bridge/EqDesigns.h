#pragma once
// Second-order equaliser designs: low shelf, peak and high shelf. The
// coefficients describe H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// Frequencies in Hz, gains in dB, sample rates in frames per second. A gain of
// exactly 0 dB gives the identity filter.

struct EqCoefficients {
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
};

EqCoefficients EqLowShelf(float frequency, float gainDb, float sampleRate);
EqCoefficients EqPeak(float frequency, float gainDb, float q, float sampleRate);
EqCoefficients EqHighShelf(float frequency, float gainDb, float sampleRate);
