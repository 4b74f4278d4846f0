#pragma once
// Builds small WAV images chunk by chunk for the tests, and writes them to a
// per-test temporary folder.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wavetest {

class Bytes {
public:
    Bytes& Id(const char* id) {
        // Byte by byte: gcc 12 at -O1 takes a four-byte range insert for an
        // overflow (a false stringop-overflow warning).
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(id[i]));
        return *this;
    }
    Bytes& U16(std::uint16_t v) {
        b_.push_back(std::uint8_t(v));
        b_.push_back(std::uint8_t(v >> 8));
        return *this;
    }
    Bytes& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b_.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& Raw(std::size_t n, std::uint8_t fill = 0) {
        b_.insert(b_.end(), n, fill);
        return *this;
    }
    Bytes& Samples(const std::vector<std::int16_t>& s) {
        for (auto v : s) U16(std::uint16_t(v));
        return *this;
    }
    // A "fmt " chunk of the given size; sizes above 16 carry zero extension bytes.
    Bytes& Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
               std::uint16_t blockAlign, std::uint32_t chunkSize = 16) {
        Id("fmt ").U32(chunkSize).U16(tag).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign);
        if (chunkSize >= 16) {
            U16(bits);
            Raw(chunkSize - 16);
        }
        return *this;
    }
    Bytes& Riff() {
        Id("RIFF").U32(0).Id("WAVE");
        return *this;
    }
    // Patches the RIFF size to the bytes written so far.
    std::vector<std::uint8_t> Done() const {
        auto out = b_;
        if (out.size() >= 8) {
            const std::uint32_t s = std::uint32_t(out.size() - 8);
            for (int i = 0; i < 4; ++i) out[4 + i] = std::uint8_t(s >> (8 * i));
        }
        return out;
    }

private:
    std::vector<std::uint8_t> b_;
};

inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kv-audio-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace wavetest
