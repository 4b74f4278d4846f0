/*
 * Turns a joined command name and its value text into the list of pairs to send, cutting both
 * texts at the same separator and matching the parts by position.
 */
#include "skin/engine/CommandSplit.h"

#include <cstring>

namespace kv::skin {
namespace {
std::vector<std::string> Cut(const std::string& text) {
    std::vector<std::string> parts;
    const size_t sepLen = std::strlen(kCommandSeparator);
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(kCommandSeparator, from);
        if (at == std::string::npos) break;
        parts.push_back(text.substr(from, at - from));
        from = at + sepLen;
    }
    // What follows the last separator is a part even when empty, so "A%&%" gives "A" and "".
    parts.push_back(text.substr(from));
    return parts;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> SplitCommand(const std::string& befehl,
                                                              const std::string& befehlvalue) {
    if (befehl.find(kCommandSeparator) == std::string::npos) return {{befehl, befehlvalue}};
    const std::vector<std::string> names = Cut(befehl);
    const std::vector<std::string> values = befehlvalue.empty() ? std::vector<std::string>{} : Cut(befehlvalue);
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(names.size());
    // Names "A%&%B%&%C" with the value "1%&%2" give A/1, B/2 and C/"".
    for (size_t k = 0; k < names.size(); ++k) pairs.emplace_back(names[k], k < values.size() ? values[k] : "");
    return pairs;
}

}  // namespace kv::skin
