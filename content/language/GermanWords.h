#pragma once
// The German words of the default skin's texts, by key.
#include <map>
#include <string>

namespace kv::content {

// Every key whose English text has words; a text without two letters in a row
// (numbers, symbols, preset values, single key letters) reads the same in
// German and is left out. Texts are Windows-1252 bytes, as the skin's text
// table holds them.
const std::map<std::string, std::string>& GermanWords();

}  // namespace kv::content
