#pragma once
// Sample material the wave core's tests build.

#include <cstdint>
#include <vector>

namespace kv::waveeditor::test {

// Samples 0, 1, 2, ... (wrapping at 16 bits): every frame tells where it came from.
inline std::vector<std::int16_t> Ramp(std::size_t n, int from = 0) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(from + static_cast<int>(i));
    return s;
}

}  // namespace kv::waveeditor::test
