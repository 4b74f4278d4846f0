#pragma once
// One element may carry several commands: its command name and its command
// value each hold parts joined by "%&%", part k of the name going with part k
// of the value. Only the name decides whether a command is split.
#include <string>
#include <utility>
#include <vector>

namespace kv::skin {

inline constexpr const char* kCommandSeparator = "%&%";

// The (name, value) pairs to send, in order. A name without the separator is
// one pair whose value is the whole value text. Parts may be empty. When the
// value is empty every name part gets an empty value; when the value has a
// different number of parts, each name part gets the value part of its
// position or "" past the value's last part.
std::vector<std::pair<std::string, std::string>> SplitCommand(const std::string& befehl,
                                                              const std::string& befehlvalue);

}  // namespace kv::skin
