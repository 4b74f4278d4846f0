#pragma once
// Wave files and edit lists that the wave core's tests build.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "testing/WavBytes.h"

namespace kv::waveeditor::test {

// A canonical 16-bit file at any rate.
inline void WriteWaveAt(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate) {
    const auto ch = static_cast<std::uint16_t>(channels);
    const auto bytes = kv::test::WavBytes()
                           .Riff()
                           .Fmt(1, ch, static_cast<std::uint32_t>(rate), 16, static_cast<std::uint16_t>(2 * ch))
                           .Id("data")
                           .U32(static_cast<std::uint32_t>(samples.size() * 2))
                           .Samples(samples)
                           .Done();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Samples 0, 1, 2, ... (wrapping at 16 bits): every frame tells where it came from.
inline std::vector<std::int16_t> Ramp(std::size_t n, int from = 0) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(from + static_cast<int>(i));
    return s;
}

}  // namespace kv::waveeditor::test
