#pragma once
// The one comparison of sample names, file names and sort keys: texts are
// Windows-1252 bytes, compared after folding the letters of that code page to
// upper case (the Windows-1252 rule of common/CaseFolding.h), then byte by byte. It never looks at the machine's
// locale, so orders and the " (n)" suffixes come out the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/CaseFolding.h"

namespace kv::shell {

// A total order: folded first, then the bytes themselves.
int CompareSampleText(std::string_view a, std::string_view b);
inline bool SameSampleText(std::string_view a, std::string_view b) { return cp1252::CompareNoCase(a, b) == 0; }

// Map ordering for keys compared without regard to case.
struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const { return cp1252::CompareNoCase(a, b) < 0; }
};
// Sort ordering: folded, then bytes.
struct SampleTextLess {
    bool operator()(const std::string& a, const std::string& b) const { return CompareSampleText(a, b) < 0; }
};

}  // namespace kv::shell
