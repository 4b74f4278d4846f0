/*
 * Adds a mono block to one or both stereo channels, limited by the shorter buffer and saturated
 * sample by sample.
 */
#include "legacy/engine/VoiceBlockMix.h"

#include <algorithm>

namespace kv::legacy {

namespace {

// The sum is formed in int, so 30000 + 10000 is held at 32767 and does not wrap.
void Add(std::int16_t& to, std::int32_t v) { to = static_cast<std::int16_t>(std::clamp(to + v, -32767, 32767)); }

}  // namespace

void MixVoiceBlock(std::span<const std::int16_t> source, std::span<std::int16_t> stereo, int count, int fade,
                   int panCode) {
    count = std::min({count, static_cast<int>(source.size()), static_cast<int>(stereo.size() / 2)});
    if (count < 128) return;
    const bool both = panCode >= 121 && panCode <= 135;
    const bool left = both || panCode <= 120;
    const bool right = both || panCode >= 136;
    const int tail = fade > 0 ? (both ? 64 : 32) : 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t s = source[static_cast<std::size_t>(i)];
        const int fromEnd = count - 1 - i;  // tail - 1 down to 0 over the faded frames
        // fade only switches the ramp on; its size is not used. With tail 32 the factors run from
        // 31/32 down to 0.
        if (fromEnd < tail) s = s * fromEnd / tail;
        const auto f = static_cast<std::size_t>(i) * 2;
        if (left) Add(stereo[f], s);
        if (right) Add(stereo[f + 1], s);
    }
}

}  // namespace kv::legacy
