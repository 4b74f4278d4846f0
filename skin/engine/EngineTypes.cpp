#include "skin/engine/EngineTypes.h"

#include <string_view>

#include "kv/skin/text_rules.h"

namespace kv::skin {

// The skin database's case folding (Windows-1252 letters as well as ASCII),
// so a name the database takes for one is one name here too.
std::string ToLower(std::string s) { return FoldCase(s); }

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return EqualsNoCase(std::string_view(a), std::string_view(b));
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    return ContainsNoCase(std::string_view(text), std::string_view(part));
}

}  // namespace kv::skin
