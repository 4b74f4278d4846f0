/*
 * Cuts pieces off file names and compares Windows-1252 text one byte at a time. CompareFolded
 * lowers both bytes, maps them to plain letters and lets the umlaut mark decide a tie; EqualFolded
 * builds on it.
 */
#include "common/FileNames.h"

#include "common/CaseFolding.h"

namespace kv {

namespace {

// Accented small letters and the plain letter each compares as.
constexpr std::string_view kAccented =
    "\xE1\xE0\xE2\xE5\xE4\xE6\xE7\xE9\xE8\xEA\xED\xEC\xEE\xF1\xF3\xF2\xF4\xF6\xFA\xF9\xFB\xFC";
// Matched to kAccented by index, so an entry added to one table needs its partner at the same
// place in the other.
constexpr std::string_view kPlain = "aaaaaaceeeiiinoooouuuu";
static_assert(kAccented.size() == kPlain.size());

bool IsUmlaut(unsigned char c) { return c == 0xE4 || c == 0xE6 || c == 0xF6 || c == 0xFC; }

}  // namespace

std::string GetExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(name.substr(dot + 1));
}

std::string RightPart(std::string_view text, std::size_t n) {
    if (n >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - n));
}

void FoldCase(char& c) { c = cp1252::Lower(c); }

int CompareFolded(char a, char b) {
    // Folding comes first because the tables and IsUmlaut know small letters only: 0xC4 must
    // become 0xE4 to be found.
    FoldCase(a);
    FoldCase(b);
    auto plain = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) return u;
        const auto at = kAccented.find(c);
        return at == std::string_view::npos ? u : static_cast<unsigned char>(kPlain[at]);
    };
    const bool markA = IsUmlaut(static_cast<unsigned char>(a));
    const bool markB = IsUmlaut(static_cast<unsigned char>(b));
    const unsigned char pa = plain(a);
    const unsigned char pb = plain(b);
    if (pa != pb) return pa < pb ? -1 : 1;
    // The plain letters are equal here: "a" against 0xE4 gives -1, while 0xE4 against 0xE6, both
    // marked, gives 0.
    if (markA == markB) return 0;
    return markA ? 1 : -1;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (CompareFolded(a[i], b[i]) != 0) return false;
    return true;
}

}  // namespace kv
