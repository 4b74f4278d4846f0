#pragma once
// The speech text file of the voice generator: the three scroller values
// divided by ten, the voice index and the text, one item a line, every line
// ended by CR LF. Numbers are written with "." whatever the user's locale and
// read with "." or ",", so files move between machines of any language.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv::speech {

struct SpeechText {
    int speed = 500;  // scroller values, 0..1000
    int tune = 500;
    int volume = 500;
    int voice = 0;     // index into the voice list; the reader leaves range checks to the list's owner
    std::string text;  // lines joined by CR LF
};

// Scroller values read from a file are kept to the scrollers' range.
inline constexpr int kMaxScrollerValue = 1000;
// A longer text is cut here (at a character boundary) when read.
inline constexpr std::size_t kMaxSpeechTextBytes = 64 * 1024;
// Files larger than this are not speech text files.
inline constexpr std::size_t kMaxSpeechFileBytes = 1024 * 1024;

// "50" for 500, "53.7" for 537.
std::string FormatTenth(int value);
std::string FormatSpeechText(const SpeechText& speech);

// Empty when the bytes are not a speech text file: fewer than four lines, a
// value line that is not a number, or more than kMaxSpeechFileBytes.
std::optional<SpeechText> ParseSpeechText(std::string_view bytes);

// Saves through the program's safe save; false when the file could not be written.
bool SaveSpeechText(const std::string& path, const SpeechText& speech);
// Empty when the file cannot be read or is not a speech text file.
std::optional<SpeechText> LoadSpeechText(const std::string& path);

}  // namespace kv::speech
