/*
 * Builds output of a given length from an input, either by laying whole periods end to end or by
 * reading at a different rate. SynthesizePeriods keeps an ideal input position that advances by
 * each laid length divided by the factor, and picks the period around it; lagging behind repeats a
 * period, running ahead skips some. CrossfadeLength sizes each join. When the periods run out
 * early, the rest of the output stays silent.
 */
#include "legacy/stretch/PeriodSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::legacy {

// Louder jumps get longer fades: a jump of 100 gives 31 samples, 35 or less gives 10, and 256 or
// more gives 80.
int CrossfadeLength(int jump) { return std::clamp((std::abs(jump) * 80) >> 8, 10, 80); }

std::vector<std::int16_t> SynthesizePeriods(std::span<const std::int16_t> x, std::span<const std::int16_t> periods,
                                            float factor, std::size_t t) {
    std::vector<std::int16_t> y(t, 0);
    const auto n = static_cast<std::int64_t>(x.size());
    const auto m = static_cast<std::int64_t>(periods.size());
    if (n == 0 || m == 0 || !(factor > 0.0f)) return y;
    // Reads outside the input are silence, writes outside the output are
    // dropped: no period list can reach past either.
    auto in = [&](std::int64_t i) -> std::int32_t { return i >= 0 && i < n ? x[static_cast<std::size_t>(i)] : 0; };
    auto out = [&](std::int64_t i, std::int32_t v) {
        if (i >= 0 && i < static_cast<std::int64_t>(t)) y[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
    };
    auto length = [&](std::int64_t k) {
        return std::int64_t{std::abs(static_cast<int>(periods[static_cast<std::size_t>(k)]))};
    };
    // The limit on repeats before the walk moves on regardless of g; a factor of 2 gives 4.
    const int rMax = static_cast<int>(2.0f * factor + 0.5f);
    std::int64_t k = 0, s = 0, next = 0;
    int r = 0;
    std::int32_t v = periods[0];
    std::int64_t l = length(0), h = l / 2;
    for (std::int64_t i = 0; i < l; ++i) out(i, in(i));
    std::int64_t o = l;
    float g = static_cast<float>(l) / factor;
    std::int64_t produced = l;
    while (produced < static_cast<std::int64_t>(t) && k < m) {
        // Moves to the period that contains g. With periods of 100 and factor 2, g goes 50, 100,
        // 150, 200, so each is laid twice.
        while (k < m && next + length(k) <= static_cast<std::int64_t>(std::floor(g))) {
            next += length(k);
            ++k;
            r = 0;
        }
        // next == s means the grain just laid would come again, which a negative entry forbids.
        if (next == s && v < 0) {
            next += l;
            ++k;
            r = 0;
        }
        if (++r > rMax) {
            next += l;
            ++k;
            r = 0;
        }
        // Past the last period the grain has length 0: nothing is blended or copied and the loop
        // ends.
        const std::int32_t w = k < m ? periods[static_cast<std::size_t>(k)] : 0;
        const std::int64_t lw = std::abs(w), hw = lw / 2;
        std::int64_t c = CrossfadeLength(in(next)-in(s + l - 1));
        // Half of either grain is the limit, so the fades at a grain's two ends cannot overlap.
        c = std::min({c, h, hw});
        if (c > 0) {
            if (s + l < c || next < c) {
                const std::int64_t c2 = s + l < c ? s + l : c;
                for (std::int64_t i = 1; i < c2; ++i)
                    out(o - i, static_cast<std::int32_t>(in(s + l - i) * (c2 + i) / (2 * c2)));
            } else {
                // Rewrites the tail of the last grain. The two weights add up to 2 * c and meet at
                // one half on the join, so grains that already follow each other in the input come
                // out unchanged.
                for (std::int64_t i = 1; i < c; ++i)
                    out(o - i, static_cast<std::int32_t>((in(s + l - i) * (c + i) + in(next - i) * (c - i)) / (2 * c)));
            }
            for (std::int64_t i = 0; i < c; ++i) {
                if (s + l < n)
                    out(o + i, static_cast<std::int32_t>((in(s + l + i) * (c - i) + in(next + i) * (c + i)) / (2 * c)));
                else
                    out(o + i, static_cast<std::int32_t>(in(next + i) * (c + i) / (2 * c)));
            }
        }
        for (std::int64_t i = c; i < lw; ++i) out(o + i, in(next + i));
        o += lw;
        g = g + static_cast<float>(lw) / factor;
        s = next;
        v = w;
        l = lw;
        h = hw;
        produced += lw;
    }
    return y;
}

std::vector<std::int16_t> ResampleLinear(std::span<const std::int16_t> x, float factor, std::size_t t) {
    std::vector<std::int16_t> y(t, 0);
    if (x.empty() || !(factor > 0.0f)) return y;
    const std::size_t n = x.size();
    std::size_t i = 0;
    float phi = 0.0f;
    const float step = 1.0f / factor;
    for (std::size_t j = 0; j < t; ++j) {
        // The last sample is held once no right neighbour exists: 0, 100 at factor 2 becomes 0,
        // 50, 100, 100.
        y[j] = i + 1 < n ? static_cast<std::int16_t>(static_cast<float>(x[i]) * (1.0f - phi) +
                                                     phi * static_cast<float>(x[i + 1]))
                         : x[n - 1];
        phi += step;
        // A factor below 1 makes the step larger than 1, so several input samples may be passed at
        // once.
        while (phi >= 1.0f) {
            phi -= 1.0f;
            ++i;
        }
    }
    return y;
}

}  // namespace kv::legacy
