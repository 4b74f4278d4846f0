/*
 * Computes the grain window and the distortion curve once, so that later use is a plain table
 * lookup.
 */
#include "legacy/engine/EffectTables.h"

#include <cmath>

namespace kv::legacy {

EffectTables::EffectTables(int windowLength)
    : window_(static_cast<std::size_t>(windowLength > 0 ? windowLength : 0)), curve_(65536) {
    const int n = static_cast<int>(window_.size());
    const int half = (n + 1) / 2;
    for (int i = 0; i < half; ++i) {
        // Spreads i over -2.5 to 2.5; entry 0 is 8192 * exp(-6.25), cut to 15.
        const double a = 5.0 * i / (n - 1) - 2.5;
        window_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(8192.0 * std::exp(-a * a));
    }
    // The window is symmetric: the second half mirrors the first exactly.
    for (int i = half; i < n; ++i) window_[static_cast<std::size_t>(i)] = window_[static_cast<std::size_t>(n - 1 - i)];
    // Samples are shifted by 32768 to index from 0; sample 0 maps to 0x3830.
    for (std::int32_t x = -32768; x <= 32767; ++x)
        curve_[static_cast<std::size_t>(x + 32768)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(x ^ 0x3830));
}

const EffectTables& SharedEffectTables() {
    static const EffectTables tables;
    return tables;
}

}  // namespace kv::legacy
