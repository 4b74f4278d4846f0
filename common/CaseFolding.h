#pragma once
// The two rules by which the program compares text without regard to case.
//
// cp1252: names of the skin and of stored files (samples, songs, skin
// entries) are Windows-1252 bytes, so besides ASCII the Latin letters of the
// upper half fold too (A-umlaut with a-umlaut, S caron with s caron, ...).
// Sharp s, the multiplication and division signs and bytes that are no
// letter fold to themselves.
//
// ascii: extensions, command names, protocol prefixes and other texts that
// the program itself spells; only A-Z and a-z fold, every byte above 0x7F is
// left as it is. Unlike <cctype>, neither rule depends on the locale.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// The comparisons both rules share, over the rule's folding of one byte.
namespace folding {

template <char (*Fold)(char)>
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Fold(c);
    return out;
}

template <char (*Fold)(char)>
bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

}  // namespace folding

namespace cp1252 {

constexpr char Lower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + ('a' - 'A'));
    // Latin-1 capitals except the multiplication sign.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
    switch (b) {
        case 0x8A:
            return static_cast<char>(0x9A);  // S caron
        case 0x8C:
            return static_cast<char>(0x9C);  // OE
        case 0x8E:
            return static_cast<char>(0x9E);  // Z caron
        case 0x9F:
            return static_cast<char>(0xFF);  // Y diaeresis
        default:
            return c;
    }
}

constexpr char Upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - ('a' - 'A'));
    // Latin-1 small letters except the division sign; sharp s (0xDF) has no
    // capital of its own and y diaeresis has its capital in the 0x80 row.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
    switch (b) {
        case 0x9A:
            return static_cast<char>(0x8A);  // s caron
        case 0x9C:
            return static_cast<char>(0x8C);  // oe
        case 0x9E:
            return static_cast<char>(0x8E);  // z caron
        case 0xFF:
            return static_cast<char>(0x9F);  // y diaeresis
        default:
            return c;
    }
}

inline std::string LowerCase(std::string_view s) { return folding::Folded<Lower>(s); }

inline bool EqualNoCase(std::string_view a, std::string_view b) { return folding::EqualFolded<Lower>(a, b); }

inline bool ContainsNoCase(std::string_view text, std::string_view part) {
    return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

// -1, 0 or 1, byte by byte on the capitals, a shorter text first; so "_"
// (0x5F) sorts after the letters, as in the sample lists.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(Upper(a[i]));
        const auto y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace cp1252

namespace ascii {

constexpr char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

inline std::string LowerCase(std::string_view s) { return folding::Folded<Lower>(s); }

inline std::string UpperCase(std::string_view s) { return folding::Folded<Upper>(s); }

inline bool EqualNoCase(std::string_view a, std::string_view b) { return folding::EqualFolded<Lower>(a, b); }

inline bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualNoCase(text.substr(0, start.size()), start);
}

inline bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && EqualNoCase(text.substr(text.size() - ending.size()), ending);
}

inline bool ContainsNoCase(std::string_view text, std::string_view part) {
    return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

}  // namespace ascii

}  // namespace kv
