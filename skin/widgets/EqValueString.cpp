/*
 * Converts an equaliser's ten band values to one separated text and back. Reading is lenient: a
 * band that is missing or unreadable becomes 0 and the others are still read.
 */
#include "skin/widgets/EqValueString.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

namespace {

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

}  // namespace

// On failure value is 0, which the parser relies on, as it ignores the result.
bool EqTextToInteger(std::string_view text, int32_t& value) {
    value = 0;
    const std::string t(Trim(text));
    if (t.empty()) return false;
    // Digits, one point and a sign only: no hexadecimal, exponents or names.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (!((c >= '0' && c <= '9') || c == '.' || ((c == '-' || c == '+') && i == 0))) return false;
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    // The character check lets "1.2.3" through; strtod stops after "1.2", so the end test refuses
    // it.
    if (end != t.c_str() + t.size() || errno != 0 || !std::isfinite(v)) return false;
    // Checked before rounding, so the result fits 32 bits.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = RoundHalfEven(v);
    return true;
}

EqBands ParseEqValueString(std::string_view text) {
    EqBands bands{};
    std::string_view rest = text;
    // Nine bands end at a separator; the tenth takes whatever is left. A text of up to 18
    // characters without a separator is used up two at a time and gives ten zeros.
    for (std::size_t band = 0; band < 9; ++band) {
        const std::size_t at = rest.find(kEqSeparator);
        if (at == std::string_view::npos) {
            // No separator: the band reads nothing and the search goes on
            // from the remaining text's third character.
            rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
            continue;
        }
        EqTextToInteger(rest.substr(0, at), bands[band]);
        rest.remove_prefix(at + kEqSeparator.size());
    }
    EqTextToInteger(rest, bands[9]);
    return bands;
}

std::string MakeEqValueString(const EqBands& bands) {
    std::string text;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (i > 0) text += kEqSeparator;
        text += std::to_string(bands[i]);
    }
    return text;
}

// Widened before multiplying: 0.5 gives 500.
int32_t EqPositionToValue(float position) { return RoundHalfEven(static_cast<double>(position) * 1000.0); }

}  // namespace kv::skin
