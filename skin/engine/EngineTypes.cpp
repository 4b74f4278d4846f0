#include "skin/engine/EngineTypes.h"

#include <cctype>

namespace kv::skin {

std::string toLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool equalsNoCase(const std::string& a, const std::string& b) { return toLower(a) == toLower(b); }

bool containsNoCase(const std::string& text, const std::string& part) {
    return toLower(text).find(toLower(part)) != std::string::npos;
}

}  // namespace kv::skin
