#pragma once
// A BIN/CUE image of an audio disc for the CD tests: tracks of pure tones,
// each a whole number of 2352-byte sectors of 16-bit little-endian stereo.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace kv::test {

struct CdImageTrack {
    double hertz;
    int sectors;  // 75 a second
};

inline constexpr int kCdSectorFrames = 588;
inline constexpr int kCdSectorsPerSecond = 75;

// Writes <base>.bin and <base>.cue; answers the .cue path. The tones start
// at phase 0 in each track and peak at half scale.
inline std::string WriteCdImage(const std::string& base, const std::vector<CdImageTrack>& tracks) {
    const std::string bin = base + ".bin", cue = base + ".cue";
    std::ofstream data(bin, std::ios::binary | std::ios::trunc);
    std::ofstream sheet(cue, std::ios::binary | std::ios::trunc);
    const std::string binName = bin.substr(bin.find_last_of('/') + 1);
    sheet << "FILE \"" << binName << "\" BINARY\r\n";
    long start = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\r\n    INDEX 01 %02ld:%02ld:%02ld\r\n", int(t + 1),
                      start / (60 * kCdSectorsPerSecond), start / kCdSectorsPerSecond % 60,
                      start % kCdSectorsPerSecond);
        sheet << line;
        const long frames = long(tracks[t].sectors) * kCdSectorFrames;
        std::vector<char> bytes(std::size_t(frames) * 4);
        for (long i = 0; i < frames; ++i) {
            const auto v = std::int16_t(
                std::lround(16383.0 * std::sin(2 * std::numbers::pi * tracks[t].hertz * double(i) / 44100.0)));
            for (int c = 0; c < 2; ++c) {
                bytes[std::size_t(i) * 4 + std::size_t(c) * 2] = char(v & 0xFF);
                bytes[std::size_t(i) * 4 + std::size_t(c) * 2 + 1] = char((v >> 8) & 0xFF);
            }
        }
        data.write(bytes.data(), std::streamsize(bytes.size()));
        start += tracks[t].sectors;
    }
    return cue;
}

}  // namespace kv::test
