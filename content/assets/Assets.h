#pragma once
// The program's other default files: the metronome click, the tuning tone,
// the waveform display's bitmap font, the reverb pattern and the animator's
// colour table.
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

// The intro's logo sound, stereo: a rising chord with a soft tail, its peak
// at kLogoPeak of full scale (below -3 dBFS).
std::vector<std::int16_t> LogoSound();
constexpr int kLogoFrames = 3 * 44100 / 2;  // 1.5 s
constexpr double kLogoPeak = 0.70;
constexpr const char* kLogoSoundFile = "logo.wav";

// Writes interleaved stereo samples as a 16-bit WAV file.
bool WriteStereoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

// The bitmap font file of the waveform display: glyphs 33..255 in
// Windows-1252, drawn from DejaVu Sans. Empty when the face cannot be read.
std::string BitmapFontFile(const std::string& fontPath, int pixelSize);
// The DejaVu Sans file fontconfig finds, or the Debian path.
std::string DejaVuSansPath();

// A mix file holding a new, empty song: the program's container around the
// document's chunk stream, with the start kit as the pads' set.
std::string EmptyMix();
// The container's fixed part; the sets' texts follow it.
constexpr std::size_t kMixHeaderSize = 548;

// The groove generator's pads of the start mix: the persistence records of
// its set 7 (a sound and a pitch for each of the sixteen pads).
std::string StartKit();

// The persistence file of the program folder (persist.ini), read while a
// user has none of their own: the generators' sounds and chord pattern.
std::string FirstRunSettings();
constexpr const char* kFirstRunSettingsFile = "persist.ini";

// The built-in reverb tables in the pattern file's text form.
std::string ReverbPattern();

// The animator's colour table: red, green and blue bytes of 256 hues.
std::string RainbowTable();
constexpr int kRainbowEntries = 256;
constexpr const char* kRainbowFile = "regenbogen.raw";

}  // namespace kv::content
