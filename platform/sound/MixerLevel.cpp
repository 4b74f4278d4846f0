/*
 * Converts linearly between a control's raw range and the 0..65535 level scale.
 */
#include <algorithm>
#include <cmath>

#include "platform/sound/MixerDevice.h"

namespace kv::sound {

std::int32_t ReadLevel(long raw, MixerRange range) {
    const double steps = double(range.max) - double(range.min);
    if (steps <= 0) return 0;
    const double clamped = std::clamp(double(raw), double(range.min), double(range.max));
    // For a range of 0 to 31, raw 10 gives 21140.3, stored as 21140; WriteRaw turns that into
    // 9.9998, which rounds back to 10.
    return std::int32_t(std::lround((clamped - double(range.min)) * kMixerLevelMax / steps));
}

long WriteRaw(std::int32_t level, MixerRange range) {
    const double steps = double(range.max) - double(range.min);
    if (steps <= 0) return range.min;
    const std::int32_t v = std::clamp<std::int32_t>(level, 0, kMixerLevelMax);
    return range.min + long(std::lround(double(v) * steps / kMixerLevelMax));
}

}  // namespace kv::sound
