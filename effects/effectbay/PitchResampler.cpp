#include "effects/effectbay/PitchResampler.h"

#include <algorithm>
#include <cmath>

namespace kv::rack {

void PitchResampler::SetPitch(std::int32_t value) {
    pitch_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(static_cast<std::int16_t>(value), 0, 1000));
    ratio_ = std::pow(2.0, (pitch_ - 500) * -0.002);
}

std::int32_t PitchResampler::NewLength(std::int32_t length) const {
    if (length <= 0) return 0;
    return static_cast<std::int32_t>(static_cast<double>(length) * ratio_) & ~1;
}

// Positions are exact fractions (index x span / steps), so no block drifts,
// however long; each output is the interpolated value truncated toward zero.
namespace {

inline std::int16_t Lerp(std::int32_t a, std::int32_t b, std::int64_t r, std::int64_t d) {
    return static_cast<std::int16_t>((a * (d - r) + b * r) / d);
}

}  // namespace

void PitchResampler::ResampleMono(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const {
    const std::int32_t n = NewLength(count);
    if (n <= 0) return;
    const std::int64_t span = count - 1;  // output n - 1 lands on input count - 1
    const std::int64_t steps = n - 1;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int64_t num = i * span;
        const auto k = static_cast<std::int32_t>(num / steps);
        const std::int64_t r = num % steps;
        if (k < count - 1)
            dst[i] = Lerp(src[k], src[k + 1], r, steps);
        else if (k == count - 1)
            dst[i] = src[k];
        else
            dst[i] = 0;
    }
}

void PitchResampler::ResampleStereo(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const {
    const std::int32_t n = NewLength(count);
    if (n <= 0) return;
    const std::int32_t m = n / 2;
    const std::int32_t c = count >> 1;
    if (c <= 0) {
        // Less than one whole input frame: nothing to interpolate from.
        std::fill(dst, dst + n, std::int16_t{0});
        return;
    }
    // Frame j reads position j * c / m.
    std::int64_t k = 0, r = 0;
    for (std::int32_t j = 0; j < m; ++j) {
        if (k >= c - 1) {
            // No frame after the last one: it is its own partner.
            const std::int64_t last = c - 1;
            dst[2 * j] = src[2 * last];
            dst[2 * j + 1] = src[2 * last + 1];
        } else {
            dst[2 * j] = Lerp(src[2 * k], src[2 * k + 2], r, m);
            dst[2 * j + 1] = Lerp(src[2 * k + 1], src[2 * k + 3], r, m);
        }
        r += c;
        k += r / m;
        r %= m;
    }
}

}  // namespace kv::rack
