#pragma once
// Whole numbers from the editor's values: halves go to the even neighbour,
// and a value beyond the 32-bit range (or not finite) is held at its edge;
// and the number words that end the names of an effect page's type buttons.
#include <cmath>
#include <cstdint>

namespace kv::shell {

inline int32_t RoundEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 2147483647.0;
    if (value >= kLimit) return INT32_MAX;
    if (value <= -kLimit) return -INT32_MAX;
    // The default rounding mode rounds halves to even.
    return static_cast<int32_t>(std::nearbyint(value));
}

// FX_ECHO_EINS to FX_ECHO_FUENF: type 0 to 4.
inline constexpr const char* kTypeNames[] = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};

}  // namespace kv::shell
