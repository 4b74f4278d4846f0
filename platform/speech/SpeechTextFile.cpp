/*
 * Turns a SpeechText into the bytes of its file and back, and moves those bytes to and from disk.
 * Saving formats the file in memory and hands it to the atomic writer in one call; loading reads
 * at most one byte over the size limit and leaves the verdict to the parser. The trip is not
 * exact: a scroller value is written with its tenth but read back rounded to a whole number, so it
 * returns as a multiple of ten.
 */
#include "platform/speech/SpeechTextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include "common/AtomicFile.h"

namespace kv::speech {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Lines ended by CR LF or a bare LF; the empty remainder after the last line
// end is no line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(bytes);
            break;
        }
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

// A decimal number with "." or "," as separator, rounded half to even.
std::optional<long long> ReadRounded(std::string_view line) {
    std::string text(Trim(line));
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    // from_chars ignores the locale, and the fixed format stops at an exponent, so "1e3" fails the
    // end check below. It does accept "nan" and "inf", hence the isfinite test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Clamped before the cast, since converting a double outside the integer's range is undefined;
    // it also keeps the later multiplication by ten from overflowing.
    value = std::clamp(value, -1e9, 1e9);
    return static_cast<long long>(std::nearbyint(value));
}

// The text's lines: every segment between line breaks, the last one too,
// even when empty, so that a text ending in a line break keeps it.
std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    // SplitLines drops the empty remainder, so it is added back here: "a\r\n" gives "a" and "",
    // and an empty text gives one empty line.
    if (text.empty() || text.back() == '\n') lines.emplace_back();
    return lines;
}

// 53.7 arrives as 54 and becomes 540; 250 becomes 2500 and is held at 1000.
int ScrollerValue(long long tenth) { return static_cast<int>(std::clamp(tenth * 10, 0LL, 1000LL)); }

// Cuts at most max bytes without splitting a UTF-8 sequence.
void CutText(std::string& text, std::size_t max) {
    if (text.size() <= max) return;
    // text[cut] is the first byte to go; while it is a continuation byte the cut moves back to the
    // start of its character.
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

}  // namespace

std::string FormatTenth(int value) {
    value = std::clamp(value, 0, kMaxScrollerValue);
    std::string out = std::to_string(value / 10);
    if (value % 10 != 0) out += "." + std::to_string(value % 10);
    return out;
}

std::string FormatSpeechText(const SpeechText& speech) {
    std::string out;
    for (const int value : {speech.speed, speech.tune, speech.volume}) {
        out += FormatTenth(value);
        out += kLineEnd;
    }
    out += std::to_string(speech.voice);
    out += kLineEnd;
    for (const std::string_view line : TextLines(speech.text)) {
        out += line;
        out += kLineEnd;
    }
    return out;
}

std::optional<SpeechText> ParseSpeechText(std::string_view bytes) {
    if (bytes.size() > kMaxSpeechFileBytes) return std::nullopt;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (lines.size() < 4) return std::nullopt;
    SpeechText speech;
    // Same order as FormatSpeechText writes them.
    int* const values[] = {&speech.speed, &speech.tune, &speech.volume};
    for (int i = 0; i < 3; ++i) {
        const std::optional<long long> tenth = ReadRounded(lines[i]);
        if (!tenth) return std::nullopt;
        *values[i] = ScrollerValue(*tenth);
    }
    const std::string_view voice = Trim(lines[3]);
    const auto [end, ec] = std::from_chars(voice.data(), voice.data() + voice.size(), speech.voice);
    // The whole line must be the number: "2x" is refused, while a negative index passes.
    if (voice.empty() || ec != std::errc() || end != voice.data() + voice.size()) return std::nullopt;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        if (i > 4) speech.text += kLineEnd;
        speech.text += lines[i];
        if (speech.text.size() > kMaxSpeechTextBytes) break;
    }
    CutText(speech.text, kMaxSpeechTextBytes);
    return speech;
}

bool SaveSpeechText(const std::string& path, const SpeechText& speech) {
    return WriteFileAtomically(path, FormatSpeechText(speech), SavePolicy::UserWork);
}

std::optional<SpeechText> LoadSpeechText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra byte makes a larger file exceed the limit, so the parser refuses it without the
    // rest being read.
    std::string bytes(kMaxSpeechFileBytes + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseSpeechText(bytes);
}

}  // namespace kv::speech
