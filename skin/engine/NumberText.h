#pragma once
// Numbers that arrive as text (command values, element specials).
#include <optional>
#include <string>

namespace kv::skin {

// A finite decimal number in text, blanks around it allowed; nothing for any
// other text.
std::optional<double> NumberInText(const std::string& text);

}  // namespace kv::skin
