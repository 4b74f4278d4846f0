#pragma once
// WAV images for tests, built chunk by chunk so a test can write any layout
// (odd chunks, missing pad bytes, wrong sizes), and a plain 16-bit PCM file
// writer for tests that only need a sound on disk.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"

namespace kv::test {

class WavBytes {
public:
    WavBytes& Id(const char* id) {
        // Byte by byte: gcc 12 at -O1 takes a four-byte range insert for an
        // overflow (a false stringop-overflow warning).
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(id[i]));
        return *this;
    }
    WavBytes& U16(std::uint16_t v) {
        AppendLeU16(b_, v);
        return *this;
    }
    WavBytes& U32(std::uint32_t v) {
        AppendLeU32(b_, v);
        return *this;
    }
    WavBytes& Raw(std::size_t n, std::uint8_t fill = 0) {
        b_.insert(b_.end(), n, fill);
        return *this;
    }
    WavBytes& Append(const std::vector<std::uint8_t>& bytes) {
        b_.insert(b_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A chunk around body, with the pad byte RIFF puts after an odd body.
    WavBytes& Chunk(const char* id, const std::vector<std::uint8_t>& body) {
        Id(id).U32(static_cast<std::uint32_t>(body.size())).Append(body);
        if (body.size() % 2 != 0) b_.push_back(0);
        return *this;
    }
    WavBytes& Samples(const std::vector<std::int16_t>& s) {
        for (auto v : s) U16(std::uint16_t(v));
        return *this;
    }
    // A "fmt " chunk of the given size; sizes above 16 carry zero extension bytes.
    WavBytes& Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint16_t blockAlign, std::uint32_t chunkSize = 16) {
        Id("fmt ").U32(chunkSize).U16(tag).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign);
        if (chunkSize >= 16) {
            U16(bits);
            Raw(chunkSize - 16);
        }
        return *this;
    }
    // The RIFF header with a zero size, which Done() patches.
    WavBytes& Riff() { return Id("RIFF").U32(0).Id("WAVE"); }
    // The bytes as written, for a chunk's body built field by field.
    const std::vector<std::uint8_t>& Body() const { return b_; }
    // The image, its RIFF size patched to the bytes written.
    std::vector<std::uint8_t> Done() const {
        auto out = b_;
        if (out.size() >= 8) PutLeU32(out.data() + 4, std::uint32_t(out.size() - 8));
        return out;
    }

private:
    std::vector<std::uint8_t> b_;
};

// A canonical 16-bit PCM WAV file of interleaved samples (44100 Hz unless
// told).
inline void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                     std::uint32_t rate = 44100) {
    const auto ch = static_cast<std::uint16_t>(channels);
    const auto bytes = WavBytes()
                           .Riff()
                           .Fmt(1, ch, rate, 16, static_cast<std::uint16_t>(2 * ch))
                           .Id("data")
                           .U32(static_cast<std::uint32_t>(samples.size() * 2))
                           .Samples(samples)
                           .Done();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kv::test
