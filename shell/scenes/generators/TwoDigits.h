#pragma once
// The two-digit numbers in the generators' element names ("KEY_07",
// "CG_BAR_02"), 0 to 99.
#include <cstdint>
#include <string>

namespace kv::shell {

inline std::string TwoDigits(int32_t n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

}  // namespace kv::shell
