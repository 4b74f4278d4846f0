#pragma once
// Packed sample fixtures made with the codec's own encoder, and block files
// written into a temporary folder.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "legacy/codec/ZrkCodec.h"
#include "testing/ArchiveChunks.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace packedtest {

// Hand-made chunks and plain WAV files come from the shared test support.
using kv::test::HandChunk;
using kv::test::WriteWav;

inline std::vector<std::int16_t> Sine(std::size_t n, double hz, double amp = 20000) {
    std::vector<std::int16_t> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(amp * std::sin(2 * M_PI * hz * double(i) / 44100.0)));
    return x;
}

inline std::vector<std::int16_t> Noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<std::int16_t> x(n);
    for (auto& s : x) s = static_cast<std::int16_t>(d(rng));
    return x;
}

inline std::vector<std::int16_t> Square(std::size_t n, std::size_t half) {
    std::vector<std::int16_t> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = (i / half) % 2 ? -32768 : 32767;
    return x;
}

inline std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& x, const std::string& name = "test") {
    return kv::legacy::ZrkEncode(x, name, 44100);
}

// What the codec's reference decoder makes of a chunk.
inline std::vector<std::int16_t> Reference(const std::vector<std::uint8_t>& chunk) {
    std::vector<std::int16_t> out;
    kv::legacy::ZrkDecode(chunk, out);
    return out;
}

using kv::test::TempFolder;

struct Placed {
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// Writes a block file: some filler, then each chunk; returns where each lies.
inline std::vector<Placed> WriteBlock(const std::string& path, const std::vector<std::vector<std::uint8_t>>& chunks,
                                      std::size_t filler = 100) {
    std::ofstream f(path, std::ios::binary);
    std::vector<Placed> placed;
    std::vector<char> pad(filler, 'x');
    f.write(pad.data(), static_cast<std::streamsize>(pad.size()));
    std::int64_t at = static_cast<std::int64_t>(filler);
    for (const auto& c : chunks) {
        f.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size()));
        placed.push_back({at, static_cast<std::int64_t>(c.size())});
        at += static_cast<std::int64_t>(c.size());
    }
    return placed;
}

}  // namespace packedtest
