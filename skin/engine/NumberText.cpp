/*
 * Reads a whole string as one number: strtod parses the front, and whatever follows must be blank,
 * so " 12 " gives 12 and "12 px" gives nothing.
 */
#include "skin/engine/NumberText.h"

#include <cmath>
#include <cstdlib>

namespace kv::skin {

std::optional<double> NumberInText(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    if (*begin == '\0') return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // strtod also takes "inf" and "nan" and turns an overflow such as 1e999 into infinity, so the
    // value itself is tested too.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace kv::skin
