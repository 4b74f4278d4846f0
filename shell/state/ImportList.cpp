/*
 * Turns import entries into one marked string and back. The escaped form encodes the characters
 * the marks are made of, so a mark found in such a list is a real separator. The plain form has no
 * such guarantee, and PlainListHolds tests it by a round trip. JoinImports and SplitImports must
 * be given the same escaped flag for a list.
 */
#include "shell/state/ImportList.h"

#include <algorithm>
#include <string_view>

#include "common/CaseFolding.h"

namespace kv::shell {
namespace {

constexpr std::string_view kNameEnd = "$#$";
constexpr std::string_view kEntryEnd = "$%$";

// The escape itself, the bytes of the list's and the persistence file's
// marks, quotes and line breaks.
bool NeedsEscape(char c) {
    return c == '%' || c == '#' || c == '$' || c == '"' || c == '\r' || c == '\n' || c == '\xB0';
}

std::string Escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (!NeedsEscape(c)) {
            out += c;
            continue;
        }
        // Unsigned, since a negative char would give a negative index into kHex: B0 splits into 11
        // and 0.
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A "%" without two hex digits after it stays as it is.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the "%", so a trailing "%4" is copied unchanged.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        // Passes the two digits, so decoded text isn't decoded again: "%2541" becomes "%41", not
        // "A".
        i += 2;
    }
    return out;
}

// The start must not lie past the end of the text; npos when nothing is found.
size_t FindNoCase(const std::string& text, std::string_view what, size_t from) {
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), what.begin(), what.end(),
                                [](char a, char b) { return ascii::Lower(a) == ascii::Lower(b); });
    return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

}  // namespace

std::string JoinImports(const std::vector<ImportEntry>& entries, bool escaped) {
    std::string list;
    for (const ImportEntry& e : entries) {
        list += escaped ? Escape(e.name) : e.name;
        list += kNameEnd;
        list += escaped ? Escape(e.path) : e.path;
        list += kEntryEnd;
    }
    return list;
}

std::vector<ImportEntry> SplitImports(const std::string& list, bool escaped) {
    std::vector<ImportEntry> entries;
    size_t at = 0;
    while (at < list.size()) {
        const size_t nameEnd = FindNoCase(list, kNameEnd, at);
        const size_t pathEnd =
            nameEnd == std::string::npos ? std::string::npos : FindNoCase(list, kEntryEnd, nameEnd + kNameEnd.size());
        // An entry without both marks ends the reading, and the entries before it are kept.
        if (pathEnd == std::string::npos) break;
        ImportEntry e{list.substr(at, nameEnd - at),
                      list.substr(nameEnd + kNameEnd.size(), pathEnd - nameEnd - kNameEnd.size())};
        // Unescaped only after the split, so a decoded mark stays part of its name or path.
        if (escaped) e = {Unescape(e.name), Unescape(e.path)};
        entries.push_back(std::move(e));
        at = pathEnd + kEntryEnd.size();
    }
    return entries;
}

// The round trip also catches marks formed where text meets a separator: the name "a$#" joins as
// "a$#$#$", whose first mark is at 1, so it comes back as "a". A differing number of entries fails
// too. Only the list marks are tested; a quote or line break passes.
bool PlainListHolds(const std::vector<ImportEntry>& entries) {
    const std::vector<ImportEntry> back = SplitImports(JoinImports(entries, false), false);
    return std::equal(entries.begin(), entries.end(), back.begin(), back.end(),
                      [](const ImportEntry& a, const ImportEntry& b) { return a.name == b.name && a.path == b.path; });
}

}  // namespace kv::shell
