#pragma once
// The program's other default files: the metronome click, the tuning tone,
// the waveform display's bitmap font and the reverb pattern.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::content {

constexpr std::uint32_t kSampleRate = 44100;

// A short click, stereo: the click starts on the first frame.
std::vector<std::int16_t> MetronomeClick();
constexpr int kClickFrames = 2205;  // 50 ms

// A 440 Hz tone of three seconds with soft ends, stereo.
std::vector<std::int16_t> TuningTone();
constexpr double kToneHz = 440.0;
constexpr int kToneFrames = 3 * 44100;

// Writes interleaved stereo samples as a 16-bit WAV file.
bool WriteStereoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

// The bitmap font file of the waveform display: glyphs 33..255 in
// Windows-1252, drawn from DejaVu Sans. Empty when the face cannot be read.
std::string BitmapFontFile(const std::string& fontPath, int pixelSize);
// The DejaVu Sans file fontconfig finds, or the Debian path.
std::string DejaVuSansPath();

// A mix file holding a new, empty song: the program's container around the
// document's chunk stream.
std::string EmptyMix();
constexpr std::size_t kMixDataOffset = 548;

// The built-in reverb tables in the pattern file's text form.
std::string ReverbPattern();

}  // namespace kv::content
