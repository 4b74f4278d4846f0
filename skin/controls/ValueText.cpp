/*
 * Converts values to text and back without regard to the process's locale, since to_chars and
 * from_chars do not use it.
 */
#include "skin/controls/ValueText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kv::skin {

std::string FormatControlValue(double value) {
    if (value == 0.0) return "0";  // no "-0"
    char buf[64];
    // With 15 digits 0.1 + 0.2 prints as 0.3 and not as 0.30000000000000004.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (res.ec != std::errc{}) return "0";
    return std::string(buf, res.ptr);
}

std::optional<double> ParseControlValue(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t") + 1;
    std::string t = text.substr(b, e - b);
    for (char& c : t)
        if (c == ',') c = '.';
    // from_chars takes no leading plus.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole text must be used up: "1,5" gives 1.5, but "1.000,5" becomes "1.000.5" and is
    // refused.
    if (res.ec != std::errc{} || res.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace kv::skin
