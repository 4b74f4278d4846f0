/*
 * Holds the text rules the skin readers share: name lookup without case, number parsing and
 * scaling, colour notation, and the joining and tidying of backslash paths. Apart from the name
 * collection the functions keep no state. Conversions that can fail return an empty optional, so
 * the caller decides whether to keep an earlier value.
 */
#include "kv/skin/text_rules.h"

#include <limits>

#include "common/CaseFolding.h"

namespace kv::skin {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The first index given for a name stays. A second Add with the same name in other case changes
// nothing and returns false.
bool NameCollection::Add(std::string_view key, int32_t index) {
    return map_.emplace(cp1252::LowerCase(key), index).second;
}

std::optional<int32_t> NameCollection::Find(std::string_view key) const {
    const auto it = map_.find(cp1252::LowerCase(key));
    if (it == map_.end()) return std::nullopt;
    return it->second;
}

// Accepts blanks around a number with an optional sign and fraction, and rounds halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4. Digits may be missing on one side of the point, so ".5"
// gives 0 and "5." gives 5, but a sign or a point alone is refused.
std::optional<int32_t> ParseSkinNumber(std::string_view text) {
    std::size_t i = 0, end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;
    if (i == end) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    constexpr int64_t kLimit = int64_t{1} << 40;  // far beyond 32 bits, far below 64
    int64_t whole = 0;
    bool anyDigit = false;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i++] - '0');
        anyDigit = true;
        // Tested after each digit, so a long run of digits is refused before whole can overflow.
        if (whole > kLimit) return std::nullopt;
    }
    // Rounding is decided on the decimal digits themselves, so 2.5 and 0.5
    // never meet binary floating point.
    enum class Rest { Below, Half, Above } rest = Rest::Below;
    if (i < end && text[i] == '.') {
        ++i;
        bool first = true, nonZeroAfterFirst = false;
        int firstDigit = 0;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            if (first)
                firstDigit = text[i] - '0';
            else if (text[i] != '0')
                nonZeroAfterFirst = true;
            first = false;
            anyDigit = true;
            ++i;
        }
        // The first decimal and whether anything but zeros follows it are enough: 2.500 is a half,
        // 2.501 is above it, and 2.49 is below.
        if (firstDigit > 5 || (firstDigit == 5 && nonZeroAfterFirst))
            rest = Rest::Above;
        else if (firstDigit == 5)
            rest = Rest::Half;
    }
    // Anything left over refuses the whole text, so "12px" is no number rather than 12.
    if (i != end || !anyDigit) return std::nullopt;
    // Rounding works on the magnitude and the sign is applied afterwards, so -3.5 becomes -4.
    if (rest == Rest::Above || (rest == Rest::Half && whole % 2 != 0)) ++whole;
    const int64_t v = negative ? -whole : whole;
    // The range is tested after rounding, because 2147483647.5 only leaves it by being rounded up.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

// Multiplies by factor / 40 in whole numbers. Adding 18 before the division sends a positive half
// down: 1 with factor 60 gives 78 / 40 = 1, while 7 with factor 50 gives 368 / 40 = 9. The product
// and the sum must each fit 32 bits, or there is no result.
std::optional<int32_t> ScaleCoordinate(int32_t value, int32_t factor) {
    constexpr int64_t kRounding = 18;
    constexpr int64_t kBaseFactor = 40;
    const int64_t product = int64_t{value} * factor;
    const int64_t sum = product + kRounding;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (product < lo || product > hi || sum < lo || sum > hi) return std::nullopt;
    return static_cast<int32_t>(sum / kBaseFactor);  // C++ division truncates toward zero
}

std::string RgbHexen(std::string_view colour) {
    constexpr std::size_t kDigits = 6;
    std::string rest(colour);
    if (rest.size() >= 2 && (cp1252::ContainsNoCase(rest, "&H") || cp1252::ContainsNoCase(rest, "0x")))
        rest.erase(0, 2);
    // Short values are filled with zeros on the left, so "&HFF" becomes "&H0000FF" and an empty
    // text "&H000000". Longer ones are not cut.
    if (rest.size() < kDigits) rest.insert(0, kDigits - rest.size(), '0');
    return "&H" + rest;
}

// Puts one backslash at the joint, whether or not the two sides bring their own: "C:\skin" and
// "\a.xml" give "C:\skin\a.xml".
std::string AddPaths(std::string_view folder, std::string_view relative) {
    std::string out(folder);
    if (out.empty() || out.back() != '\\') out += '\\';
    if (!relative.empty() && relative.front() == '\\') relative.remove_prefix(1);
    out += relative;
    return out;
}

// Removes each "\.." together with the component before it and ends the result in a backslash:
// "a\b\..\c" becomes "a\c\". Every round shortens the text, so the loop ends. Where no component
// is left to remove, the "\.." is simply dropped.
std::string NormalizePath(std::string_view path) {
    std::string p(path);
    if (p.empty() || p.back() != '\\') p += '\\';
    for (;;) {
        const std::string folded = cp1252::LowerCase(p);
        const auto at = folded.find("\\..");
        if (at == std::string::npos) break;
        // The component in front of "\.." starts after the previous "\" (or at 0).
        const auto prev = at == 0 ? std::string::npos : p.rfind('\\', at - 1);
        const std::size_t from = prev == std::string::npos ? 0 : prev;
        p.erase(from, at + 3 - from);
    }
    if (p.empty() || p.back() != '\\') p += '\\';
    return p;
}

// Positions count from 1, so 0 is free to mean not found: a backslash sought in "a\b\c" gives 4.
// An empty search text also gives 0.
int32_t FindLast(std::string_view text, std::string_view searched) {
    if (searched.empty()) return 0;
    const auto at = cp1252::LowerCase(text).rfind(cp1252::LowerCase(searched));
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// "raw" becomes "\raw", but "raw\" stays as it is. An empty value becomes a single backslash.
std::string LeadingBackslashUnlessTrailing(std::string_view value) {
    std::string out;
    if (value.empty() || value.back() != '\\') out += '\\';
    out += value;
    return out;
}

// The folder goes in front of the file name: "icons\a.bmp" with "gfx\" gives "icons\gfx\a.bmp". No
// separator is added, so graphicsFolder must bring its own.
std::string InsertGraphicsFolder(std::string_view path, std::string_view graphicsFolder) {
    const auto slash = path.rfind('\\');
    if (slash == std::string_view::npos) return std::string(graphicsFolder) + std::string(path);
    return std::string(path.substr(0, slash + 1)) + std::string(graphicsFolder) + std::string(path.substr(slash + 1));
}

}  // namespace kv::skin
