/*
 * Prepares a signal for stretching in two independent passes. FindPeriods cuts it into consecutive
 * lengths by comparing the signal with itself at growing lags. FindOnsets follows its loudness
 * through two envelopes and returns the stretches between sudden rises. MarkBeats then lays the
 * two lists over each other, both measured from sample 0, and flips the sign of periods at onsets;
 * magnitudes stay untouched, so positions summed from the list still hold.
 */
#include "legacy/stretch/PeriodAnalysis.h"

#include <algorithm>
#include <cstdlib>

namespace kv::legacy {

namespace {

constexpr int kLongestLag = 1799;
// Zeros behind the signal let the lag search run past its end unchecked. The furthest read is 718
// + 1799 samples past p, well inside this margin.
constexpr std::size_t kLookPast = 15000;

}  // namespace

std::vector<std::int16_t> FindPeriods(std::span<const std::int16_t> x) {
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    std::vector<float> f(x.size() + kLookPast, 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i) f[i] = static_cast<float>(x[i]) / 32768.0f + 0.0000000001f;
    std::vector<std::int16_t> list;
    std::vector<float> d(kLongestLag + 1);
    std::int64_t p = 0;
    std::int64_t previous = 400;
    while (p < n) {
        // The last found period sets the next search: after 400, lags start at 200 and 160 samples
        // are compared. The floor of 46 keeps the range from shrinking further.
        const std::int64_t m = std::max<std::int64_t>(46, (previous + 1) / 2);
        const std::int64_t w = (4 * previous + 5) / 10;
        for (std::int64_t tau = m; tau <= kLongestLag; ++tau) {
            float sum = 0.0f;
            for (std::int64_t k = 0; k < w; ++k) {
                const float e = f[static_cast<std::size_t>(p + k)] - f[static_cast<std::size_t>(p + k + tau)];
                sum += e * e;
            }
            d[static_cast<std::size_t>(tau)] = sum;
        }
        // Higher than any possible sum: two samples within -1..1 differ by at most 2, so w squares
        // reach at most 4 * w. The first local minimum is therefore accepted whatever its depth.
        float best = static_cast<float>(5 * w);
        std::int64_t result = 0;
        for (std::int64_t tau = m + 2; tau <= kLongestLag; ++tau) {
            const float a = d[static_cast<std::size_t>(tau - 2)], b = d[static_cast<std::size_t>(tau - 1)],
                        c = d[static_cast<std::size_t>(tau)];
            // A minimum needs a neighbour on both sides, so the two outermost lags cannot win. The
            // strict comparison with best keeps the shortest of equal lags; digital silence thus
            // gives 201, 102, 52, then 47 repeatedly.
            if (a >= b && b <= c && b < best) {
                best = b;
                result = tau - 1;
            }
        }
        std::int64_t period = result != 0 ? result : -m;
        const std::int64_t rest = n - p;
        // The last entry is cut to what is left, sign kept, so the magnitudes add up to exactly n
        // and the loop ends.
        if (std::abs(period) >= rest) period = period < 1 ? -rest : rest;
        list.push_back(static_cast<std::int16_t>(period));
        p += std::abs(period);
        // A stretch without a period leaves the search range as the last real period set it.
        if (period > 0) previous = period;
    }
    return list;
}

// Keeps a running sum and exchanges one sample per step, so the cost does not grow with the
// window. For n = 20 the first mean covers samples -10..9, the negative ones taken from the end.
std::vector<std::int16_t> Envelope(std::span<const std::int16_t> x, int n) {
    const auto size = static_cast<std::int64_t>(x.size());
    std::vector<std::int16_t> e(x.size());
    if (size == 0 || n <= 0) return e;
    auto at = [&](std::int64_t i) {
        // The remainder of a negative index is negative in C++, hence the added size and second
        // remainder.
        return std::abs(static_cast<std::int64_t>(x[static_cast<std::size_t>(((i % size) + size) % size)]));
    };
    std::int64_t sum = 0;
    for (std::int64_t i = -n / 2; i < n / 2; ++i) sum += at(i);
    for (std::int64_t j = 0; j < size; ++j) {
        e[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(sum / n);
        sum += at(j + n / 2) - at(j - n / 2);
    }
    return e;
}

// Alternates between two states: waiting for a rise out of the quiet, and waiting for the sound to
// die down. An onset is recorded on leaving the first, and the second must finish before another
// can be found.
std::vector<std::int32_t> FindOnsets(std::span<const std::int16_t> x) {
    const auto n = static_cast<std::int64_t>(x.size());
    if (n == 0) return {};
    const auto e = Envelope(x, 140);
    const auto fast = Envelope(x, 20);
    auto E = [&](std::int64_t j) {
        return std::int64_t{e[static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, n - 1))]};
    };
    auto F = [&](std::int64_t j) {
        return std::int64_t{fast[static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, n - 1))]};
    };
    auto X = [&](std::int64_t j) {
        return std::abs(std::int64_t{x[static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, n - 1))]});
    };
    std::int64_t peak = E(0), level60 = 0, lastAbove = 0, lastPeak = 120, low = E(0), lowPos = 0, rise = 60;
    bool waiting = true;
    std::vector<std::int64_t> onsets;
    for (std::int64_t j = 0; j < n; ++j) {
        if (E(j) > peak) {
            peak = E(j);
            level60 = peak * 60 / 100;
        }
        if (E(j) > level60) lastAbove = j;
        if (waiting) {
            if (E(j) < low) {
                low = E(j);
                lowPos = j;
                // The threshold lies 15 plus 8 percent of the last peak's height above the
                // quietest level: low 100 and peak 1100 give 195.
                rise = low + 15 + (lastPeak - low) * 8 / 100;
            }
            if (E(j) < rise) lowPos = j + 1;
            // Each sample below the threshold restarts the count, so 99 in a row at or above it
            // are needed and a short click does not pass.
            if ((j + 1) - lowPos > 98) {
                waiting = false;
                std::int64_t c = lowPos;
                // The slow envelope reports the rise late. The start is refined by walking back
                // along the fast envelope, then trying up to 49 samples from lowPos, then walking
                // back along raw magnitudes. A walk can leave c at -1, hence the clamps.
                for (std::int64_t i = 1, at = c; i <= std::min<std::int64_t>(294, c); ++i) {
                    --at;
                    if (F(at) < F(c) - 3) c = at - 1;
                }
                c = std::max<std::int64_t>(c, 0);
                for (std::int64_t i = 0, at = lowPos; i < std::min<std::int64_t>(49, n - c); ++i, ++at)
                    if (F(at) <= F(c) + 1) c = at;
                for (std::int64_t i = 1, at = c; i <= std::min<std::int64_t>(49, c); ++i) {
                    --at;
                    if (X(at) < X(c)) c = at - 1;
                }
                onsets.push_back(std::clamp<std::int64_t>(c, 0, n - 1));
            }
        } else if ((j + 1) - lastAbove > 484) {
            // Reached after 484 samples in a row at or below 60 percent of the peak. That peak
            // scales the next threshold, and a new one is tracked from the next sample.
            lastPeak = peak;
            low = E(j);
            lowPos = j;
            rise = low + 15 + (peak - low) * 8 / 100;
            peak = E(j + 1);
            waiting = true;
        }
    }
    // Onsets 5000 and 20000 in 44100 samples become lengths 5000, 15000 and 24100, each behind a
    // separator. An onset at 0 ahead of others adds no segment.
    std::vector<std::int32_t> segments;
    if (onsets.empty()) return segments;
    std::int64_t previous = 0;
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i) {
        if (onsets[i] == 0) continue;
        segments.push_back(kSegmentSeparator);
        segments.push_back(static_cast<std::int32_t>(onsets[i] - previous));
        previous = onsets[i];
    }
    segments.push_back(kSegmentSeparator);
    const std::int64_t last = onsets.back();
    if (last < n) {
        segments.push_back(static_cast<std::int32_t>(last - previous));
        segments.push_back(kSegmentSeparator);
        segments.push_back(static_cast<std::int32_t>(n - last));
    } else {
        segments.push_back(static_cast<std::int32_t>(n - previous));
    }
    return segments;
}

namespace {

// One walk over both lists; answers the length the marks cover.
std::int64_t WalkMarks(std::vector<std::int16_t>& periods, std::span<const std::int32_t> segments, bool apply,
                       std::int64_t& total) {
    const std::size_t count = segments.size() / 2;
    std::int64_t t = 0, sum = 0, marked = 0;
    std::size_t i = 0, k = 0, at = 0;
    while (k < periods.size() || i < count) {
        const std::size_t before = k;
        while (k < periods.size() && sum < t) sum += std::abs(static_cast<int>(periods[k++]));
        if (k < periods.size() && i > 0) {
            // sum is where period k begins, at or after t. If that is more than 80 samples late,
            // the onset belongs to the period before.
            const std::size_t which = sum > t + 80 && k > 0 ? k - 1 : k;
            if (periods[which] > 0) {
                marked += periods[which];
                if (apply) periods[which] = static_cast<std::int16_t>(-periods[which]);
            }
        }
        bool took = false;
        do {
            if (i >= count || at + 1 >= segments.size()) break;
            ++at;  // the separator
            const std::int32_t length = segments[at++];
            t += length;
            ++i;
            took = true;
            // Shorter segments are passed over in one go, so an onset that ends a segment under
            // 1000 samples is not visited.
            if (length >= 1000) break;
        } while (i < count);
        if (!took && k == before) break;  // nothing left to move on
    }
    total = sum;
    return marked;
}

}  // namespace

void MarkBeats(std::vector<std::int16_t>& periods, std::span<const std::int32_t> segments) {
    const std::size_t count = segments.size() / 2;
    if (count == 0 || count > 25) return;
    std::int64_t sum = 0;
    const std::int64_t marked = WalkMarks(periods, segments, false, sum);
    // The first walk only measures, so a refused list stays unchanged. The integer division is 0
    // exactly while 5 * marked < sum: of 44100 samples, 8819 pass and 8820 do not.
    if (sum > 0 && 5 * marked / sum == 0) WalkMarks(periods, segments, true, sum);
}

}  // namespace kv::legacy
