#pragma once
// The one comparison of sample names, file names and sort keys: texts are
// Windows-1252 bytes, compared after folding the letters of that code page to
// upper case, then byte by byte. It never looks at the machine's locale, so
// orders and the " (n)" suffixes come out the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::shell {

// The byte folded to upper case (Windows-1252 letters; other bytes unchanged).
unsigned char FoldSampleByte(unsigned char c);
// <0, 0, >0 after folding; texts equal when folded compare as 0.
int CompareFolded(std::string_view a, std::string_view b);
// A total order: folded first, then the bytes themselves.
int CompareSampleText(std::string_view a, std::string_view b);
inline bool SameSampleText(std::string_view a, std::string_view b) { return CompareFolded(a, b) == 0; }
// Whether needle occurs in text, letters of either case.
bool ContainsFolded(std::string_view text, std::string_view needle);

// Map ordering for keys compared without regard to case.
struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const { return CompareFolded(a, b) < 0; }
};
// Sort ordering: folded, then bytes.
struct SampleTextLess {
    bool operator()(const std::string& a, const std::string& b) const { return CompareSampleText(a, b) < 0; }
};

}  // namespace kv::shell
