/*
 * Sends the mid signal to both channels, adding the side signal from 44 frames earlier on the left
 * and subtracting it on the right, so a spread of 0 gives two equal channels.
 */
#include "effects/effectbay/StereoWidth.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kv::rack {

void StereoWidth::Clear() { std::fill(std::begin(line_), std::end(line_), 0); }

void StereoWidth::Process(const std::int32_t* inL, const std::int32_t* inR, std::int32_t* outL, std::int32_t* outR,
                          std::int32_t frames) {
    constexpr std::int64_t kLo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHi = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t i = 0; i < frames; ++i) {
        const std::int64_t L = inL[i], R = inR[i];
        line_[pos_] = static_cast<std::int32_t>(std::clamp(L - R, kLo, kHi));
        // At pos_ 0 the mask turns -44 into 2004; a spread of 64 scales the side by 4.
        const std::int64_t c = spread_ * static_cast<std::int64_t>(line_[(pos_ - kDelay) & (kLine - 1)]) / 16;
        outL[i] = static_cast<std::int32_t>(std::clamp((L + R + c) / 2, kLo, kHi));
        outR[i] = static_cast<std::int32_t>(std::clamp((L + R - c) / 2, kLo, kHi));
        pos_ = static_cast<std::int16_t>((pos_ + 1) & (kLine - 1));
    }
}

}  // namespace kv::rack
