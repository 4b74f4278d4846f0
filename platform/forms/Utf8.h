#pragma once
// UTF-8 to code points and back, for editing text by characters.
#include <string>
#include <string_view>

namespace kv::forms {

// Malformed bytes become U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace kv::forms
