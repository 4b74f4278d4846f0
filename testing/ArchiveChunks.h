#pragma once
// Packed sample chunks written byte by byte, with the samples they must decode
// to worked out by hand. The archive reader's tests, the bridge's and the song
// engine's use the same ones, so all three are held to the same samples.

#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

// A chunk: header with the given sample count and start value, then the codes.
inline std::vector<std::uint8_t> HandChunk(std::int32_t samples, std::int16_t start,
                                           const std::vector<std::uint8_t>& codes, const std::string& name = "") {
    std::vector<std::uint8_t> h = {'t', 'Z', 'r', 'K', static_cast<std::uint8_t>(name.size() + 1)};
    h.insert(h.end(), name.begin(), name.end());
    h.push_back(0);
    h.push_back(84);
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(samples) >> (8 * i)));
    h.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(start) & 0xFF));
    h.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(start) >> 8));
    h.insert(h.end(), codes.begin(), codes.end());
    return h;
}

struct HandSample {
    std::vector<std::uint8_t> chunk;
    std::vector<std::int16_t> samples;  // what it decodes to
};

// Every code of the archive's wider set: escapes 244..254 define entries of
// 1..11 steps of +1 (delta index 129), each followed by a single step of -1
// (code 255, index 127); then every entry is played again.
inline HandSample WideCodeSample() {
    constexpr int kStart = 100;
    std::vector<std::uint8_t> codes;
    std::vector<std::int16_t> out = {4 * kStart};
    int v = kStart;
    for (int m = 1; m <= 11; ++m) {
        codes.push_back(static_cast<std::uint8_t>(243 + m));
        codes.push_back(static_cast<std::uint8_t>(20 + m));  // the entry it defines
        for (int s = 0; s < m; ++s) {
            codes.push_back(129);
            out.push_back(static_cast<std::int16_t>(4 * ++v));
        }
        codes.push_back(255);
        codes.push_back(127);
        out.push_back(static_cast<std::int16_t>(4 * --v));
    }
    for (int m = 1; m <= 11; ++m) {
        codes.push_back(static_cast<std::uint8_t>(20 + m));
        for (int s = 0; s < m; ++s) out.push_back(static_cast<std::int16_t>(4 * ++v));
    }
    return {HandChunk(static_cast<std::int32_t>(out.size()), kStart, codes, "wide"), out};
}

// Steps of the largest size (12633, index 255 and 1) from the top of the
// range: the running value goes past full scale, which plays as full scale.
inline HandSample OvershootSample() {
    return {HandChunk(5, 8191, {255, 255, 255, 1, 255, 1, 255, 1}), {32764, 32767, 32764, -17768, -32768}};
}

}  // namespace kv::test
