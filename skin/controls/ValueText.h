#pragma once
// The text form of a slider's or knob's value, as the host and the
// persistence sets see it: C locale, '.' as the decimal separator, at most 15
// significant digits, no trailing zeros and no separator for whole numbers.
#include <optional>
#include <string>

namespace kv::skin {

std::string FormatControlValue(double value);
// The number a value text stands for; ',' is taken as the decimal separator
// too, surrounding blanks are ignored. Empty for anything else, and for texts
// that are not finite numbers.
std::optional<double> ParseControlValue(const std::string& text);

}  // namespace kv::skin
