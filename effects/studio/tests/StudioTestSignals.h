#pragma once
// Test signals for the studio: sines, and the frequency of a block by
// autocorrelation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv::studio::test {

inline std::vector<std::int16_t> Sine(double hz, int frames, double amplitude = 12000.0, int rate = 44100) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    }
    return s;
}

// The first lag whose normalised autocorrelation comes near the strongest
// (multiples of the period correlate as well), refined by a parabola, as a
// frequency.
template <typename T>
double FrequencyOf(const std::vector<T>& x, std::size_t from, std::size_t length, double lowHz = 80.0,
                   double highHz = 2000.0, int rate = 44100) {
    const int minLag = static_cast<int>(rate / highHz), maxLag = static_cast<int>(rate / lowHz);
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            const double a = x[i], b = x[i + static_cast<std::size_t>(lag)];
            s += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[static_cast<std::size_t>(lag)] = s / std::sqrt(e0 * e1 + 1e-9);
    }
    double strongest = -1.0;
    for (int lag = minLag; lag <= maxLag; ++lag) strongest = std::max(strongest, r[static_cast<std::size_t>(lag)]);
    int best = minLag;
    while (best < maxLag && r[static_cast<std::size_t>(best)] < 0.9 * strongest) ++best;
    while (best < maxLag && r[static_cast<std::size_t>(best + 1)] > r[static_cast<std::size_t>(best)]) ++best;
    const double a = r[static_cast<std::size_t>(best - 1)], b = r[static_cast<std::size_t>(best)],
                 c = r[static_cast<std::size_t>(best + 1)];
    const double shift = (a - c) / (2.0 * (a - 2.0 * b + c));
    return rate / (best + (std::isfinite(shift) ? shift : 0.0));
}

}  // namespace kv::studio::test
