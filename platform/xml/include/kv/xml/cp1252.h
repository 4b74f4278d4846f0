#pragma once
// Conversion between UTF-8 and the 8-bit Windows-1252 text that skin files
// and everything read from them keep.
#include <string>
#include <string_view>

namespace kv::xml {

// Code points without a Windows-1252 byte become '?'. U+0080..U+009F map back
// to the bytes 0x80..0x9F, so text that went through a Latin-1 decoder comes
// back byte for byte.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view text);
bool IsValidUtf8(std::string_view bytes);

}  // namespace kv::xml
