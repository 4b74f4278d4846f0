#pragma once
// The list's file patterns: a pattern matches the whole text, case by case:
// * any run of characters (also none), ? one character, # one digit,
// [list] one character of the list (ranges such as a-z allowed), [!list] one
// character not in it. A pattern with an unclosed [ matches nothing.
#include <string_view>

namespace kv::explorer {

bool Like(std::string_view text, std::string_view pattern);

}  // namespace kv::explorer
