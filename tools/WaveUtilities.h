#pragma once
// The wave file utilities: two mono files joined into a stereo one, a raw
// sample file given a header, a file reversed, a file re-pitched by
// resampling, and a loop's tempo guessed from its length. They take 16-bit
// PCM WAV files of any chunk layout, work on whole frames, and write the
// canonical 44-byte header through a temporary file renamed into place.
#include <cstdint>
#include <string>

namespace kv::tools {

// Result codes shared by the utilities.
inline constexpr int32_t kWaveCannotOpen = 1;    // an input could not be opened
inline constexpr int32_t kWaveTooShort = 4;      // an input shorter than a header
inline constexpr int32_t kWaveCannotCreate = 5;  // the output could not be written
inline constexpr int32_t kWaveNotPcm16 = 6;      // an input is no 16-bit PCM WAV file
// What ARaw2Wav and AReverse answer when done.
inline constexpr int32_t kWaveDoneMinusOne = -1;

// Left and right mono files as one stereo file of the left file's length and
// rate; a shorter right file is padded with silence. 0 when done.
int32_t Mono2Stereo(const std::string& left, const std::string& right, const std::string& out);
// Gives raw 16-bit samples the header of the template's format, in place
// (whole frames of the template's channel count). A file that already
// begins with "RIFF" is left alone. -1 when done.
int32_t Raw2Wav(const std::string& raw, const std::string& templateWav);
// The frames in reverse order, each frame's channels as they were. -1 when done.
int32_t Reverse(const std::string& in, const std::string& out);
// Resamples each channel by the factor (at least 0.02) at the same rate, so
// a factor above 1 gives a shorter, higher sound. 0 when done.
int32_t PitchWaveFile(const std::string& in, const std::string& out, float factor);
// The tempo of a 44100 Hz 16-bit stereo loop of a power-of-two number of
// 4-beat bars, from its size: 81..160, 120 when the file cannot be opened.
int32_t GetBpm(const std::string& file);

}  // namespace kv::tools
