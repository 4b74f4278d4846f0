#pragma once
// The equaliser's band text: ten whole numbers, band 0 first, joined by
// "$%$" ("500$%$500$%$...$%$500" for ten bands in the middle). Reading is
// positional and forgiving: a piece that is no number reads 0, and a missing
// separator costs that band and two characters of what follows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::skin {

using EqBands = std::array<int32_t, 10>;

inline constexpr std::string_view kEqSeparator = "$%$";

// A text as a whole number: surrounding spaces allowed, a fraction rounded
// to the nearest, halves to even. False (and 0) when it is no number.
bool EqTextToInteger(std::string_view text, int32_t& value);
EqBands ParseEqValueString(std::string_view text);
std::string MakeEqValueString(const EqBands& bands);
// A slider position 0..1 in thousandths, rounded halves to even.
int32_t EqPositionToValue(float position);

}  // namespace kv::skin
