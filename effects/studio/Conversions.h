#pragma once
// Sample conversions between the studio's 16-bit, 32-bit and float buffers.
#include <cmath>
#include <cstdint>

namespace kv::studio {

inline void Int16ToFloat(const std::int16_t* in, float* out, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(in[i]) * (1.0f / 32768.0f);
}

// Clipped, then truncated toward zero. NaN (a filter driven unstable) is
// silence rather than whatever the processor's conversion would make of it.
inline std::int16_t FloatToInt16(float f) {
    if (std::isnan(f)) return 0;
    if (f < -32768.0f) return -32768;
    if (f > 32767.0f) return 32767;
    return static_cast<std::int16_t>(f);
}

inline void FloatToInt16(const float* in, std::int16_t* out, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) out[i] = FloatToInt16(in[i]);
}

inline std::int16_t Int32ToInt16(std::int32_t v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

inline void Int32ToInt16(const std::int32_t* in, std::int16_t* out, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) out[i] = Int32ToInt16(in[i]);
}

// Float to a 32-bit integer by truncation, NaN as 0 and the range clamped.
inline std::int32_t FloatToInt32(float f) {
    if (std::isnan(f)) return 0;
    if (f <= -2147483648.0f) return INT32_MIN;
    if (f >= 2147483647.0f) return INT32_MAX;
    return static_cast<std::int32_t>(f);
}

}  // namespace kv::studio
