/*
 * Turns samples into a chain of period marks. Stereo is first summed to one signal, its upward
 * zero crossings are collected, and the search walks those crossings in ascending order. At each
 * mark it scores later crossings by how well the period before them matches the period after, then
 * continues from the best one, so the gap between neighbouring marks is the period PitchVoice
 * jumps by.
 */
#include "effects/dsp/PitchMarks.h"

#include <cstdlib>

namespace kv::dsp {
namespace {

// The signal the marks are found on: the samples, or left + right.
std::vector<std::int32_t> Measured(const std::int16_t* samples, std::int32_t count, int channels) {
    std::vector<std::int32_t> x(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t v = 0;
        for (int ch = 0; ch < channels; ++ch) v += samples[static_cast<std::size_t>(i) * channels + ch];
        x[static_cast<std::size_t>(i)] = v;
    }
    return x;
}

std::vector<std::int32_t> UpwardCrossings(const std::int32_t* x, std::int32_t count) {
    std::vector<std::int32_t> crossings;
    for (std::int32_t k = 1; k < count; ++k) {
        if (x[k] >= 0 && x[k - 1] < 0) crossings.push_back(k);
    }
    return crossings;
}

// How unlike the period from c is to the one from b: the summed difference
// over the summed sum. Two silent periods compare as 0/0, which is no match.
bool Score(const std::int32_t* x, std::int32_t c, std::int32_t b, double& score) {
    // 32 bits are enough: at most 1999 terms of at most 131070 each (stereo sums) come to about
    // 262 million.
    std::uint32_t diff = 0, sum = 0;
    for (std::int32_t k = 0; k < b - c; ++k) {
        const std::int32_t p = x[c + k], q = x[b + k];
        diff += static_cast<std::uint32_t>(std::abs(p - q));
        sum += static_cast<std::uint32_t>(std::abs(p + q));
    }
    if (sum == 0) return false;
    score = static_cast<double>(diff) / static_cast<double>(sum);
    return true;
}

}  // namespace

std::vector<std::int32_t> FindPitchMarks(const std::int16_t* samples, std::int32_t count, int channels) {
    std::vector<std::int32_t> marks;
    if (samples == nullptr || count < 2 || channels < 1 || channels > 2) return marks;
    const std::vector<std::int32_t> measured = Measured(samples, count, channels);
    const std::int32_t* x = measured.data();
    const std::vector<std::int32_t> crossings = UpwardCrossings(x, count);
    std::size_t ci = 0;
    while (ci < crossings.size()) {
        const std::int32_t c = crossings[ci];
        std::size_t first = ci + 1;
        while (first < crossings.size() && crossings[first] - c < kShortestPeriod) ++first;
        // A crossing with no later one at least 200 samples on ends the walk and gets no mark
        // itself.
        if (first == crossings.size()) break;
        // Stands when no candidate can be scored, as at the end or in silence, so the walk still
        // moves on.
        std::size_t chosen = first;
        double best = 1e100;
        for (std::size_t j = first; j < crossings.size(); ++j) {
            const std::int32_t b = crossings[j];
            // The period after b must fit too: its last index is 2b - c - 1. Crossings ascend, so
            // once one fails all later ones do. 64 bits keep 2b from overflowing.
            if (b - c >= kLongestPeriod || 2 * static_cast<std::int64_t>(b) - c > count) break;
            double score = 0.0;
            // Strictly less, so equal scores keep the shorter period.
            if (Score(x, c, b, score) && score < best) {
                best = score;
                chosen = j;
            }
        }
        marks.push_back(c);
        ci = chosen;
    }
    return marks;
}

}  // namespace kv::dsp
