#pragma once
// The tone SDL's disk capture driver reads in real time in place of a sound
// card (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILEIN): raw 16-bit mono at
// 44.1 kHz, -12 dBFS.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace kv::shell::test {

inline bool WriteCaptureTone(const std::filesystem::path& path, double hertz, double seconds) {
    constexpr int kRate = 44100;
    constexpr double kAmplitude = 32767.0 * 0.2512;
    std::vector<std::int16_t> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(kAmplitude * std::sin(2 * std::numbers::pi * hertz * double(i) / kRate));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 2));
    return bool(out);
}

}  // namespace kv::shell::test
