#pragma once
// The skin's text table read back as the program reads it, and the byte rules
// every copy of it keeps.
#include <map>
#include <string>

namespace kv::content::test {

// A line whose second character is "_" starts a key, the lines after it are
// its text.
std::map<std::string, std::string> ReadTexts(const std::string& bytes);

// A failure for each byte Windows-1252 leaves undefined, each control
// character other than the line ends, each bare CR or LF, and a missing CR LF
// at the end.
void ExpectWindows1252WithCrLf(const std::string& bytes);

}  // namespace kv::content::test
