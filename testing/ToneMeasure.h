#pragma once
// Measures of a recorded or rendered tone for tests that check what was
// heard: its pitch from the rising zero crossings and its peak. The pitch is
// counted from the first crossing to the last, so silence before or after the
// tone does not lower it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace kv::test {

// Hertz of the first channel of interleaved frames; 0 with fewer than two
// crossings.
inline double ToneHertz(std::span<const std::int16_t> samples, int channels = 1, double rate = 44100.0) {
    const std::size_t step = std::size_t(std::max(channels, 1));
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = step; i < samples.size(); i += step)
        if (samples[i - step] < 0 && samples[i] >= 0) {
            if (crossings++ == 0) first = i / step;
            last = i / step;
        }
    return crossings < 2 ? 0.0 : rate * (crossings - 1) / double(last - first);
}

// The largest magnitude of any sample.
inline int PeakOf(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

}  // namespace kv::test
