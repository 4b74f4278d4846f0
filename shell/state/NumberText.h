#pragma once
// Numbers in the persistence sets, which travel inside song files between
// machines: written with a "." whatever the locale, read with a "." or a
// "," (older files and other systems wrote the locale's mark).
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace kv::shell {

// The shortest text that reads back as the same number ("500", "0.5").
inline std::string NumberText(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// The number a whole text holds (blanks around it allowed); nothing for an
// empty text, other characters, or a value that is not finite.
inline std::optional<double> ReadNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string plain(text);
    for (char& c : plain)
        if (c == ',') c = '.';
    const char* first = plain.data();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace kv::shell
