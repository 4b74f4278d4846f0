#pragma once
// The start loop of the gallery's scratch element: two bars of drums at 140
// BPM, mono 44.1 kHz, mixed from one kick, one snare and one hi-hat (the
// archive's drum hits where the build has them, plain synthesised hits
// where it has not).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kv::content {

inline constexpr int kScratchLoopBarFrames = 75600;
inline constexpr int kScratchLoopFrames = 2 * kScratchLoopBarFrames;
inline constexpr const char* kScratchLoopFile = "scratch/startloop.wav";

struct LoopHits {
    std::vector<float> kick, snare, hihat;  // mono, full scale 1.0
};

// Kicks on the first and third beat, snares on the second and fourth, a
// hi-hat on every eighth; the peak 3 dB below full scale. An empty hit is
// synthesised.
std::vector<std::int16_t> ScratchStartLoop(const LoopHits& hits);

// As a mono 16-bit WAV file, its folder made.
bool WriteMonoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

}  // namespace kv::content
