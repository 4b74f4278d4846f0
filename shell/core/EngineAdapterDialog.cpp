// The shell's way into the universal file dialog elements.
#include <cstdio>
#include <variant>

#include "shell/core/EngineAdapter.h"

namespace kv::shell {

namespace {

// What the chooser answers in place of a text or a file when it has none to
// give: not data, so the shell never takes it for a path or a title.
constexpr const char* kNoDialogAnswer = "ERROR: NO DIALOG OPENED!!";
constexpr const char* kOutOfIndexAnswer = "out of index!!!!!";

}  // namespace

std::string EngineAdapter::UNIDialogbefehl(int32_t element, const std::string& command, const std::string& value1,
                                           const std::string& value2) {
    std::vector<skin::ZkValue> v{element, command, value1, value2};
    const skin::ZkValue r = e_.UniversalBefehl("UB_UNIDialogbefehl", v);
    if (const auto* s = std::get_if<std::string>(&r)) {
        if (*s == kNoDialogAnswer || *s == kOutOfIndexAnswer) return {};
        return *s;
    }
    if (const auto* i = std::get_if<int32_t>(&r)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&r)) return *b ? "-1" : "0";
    if (const auto* d = std::get_if<double>(&r)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    return {};
}

}  // namespace kv::shell
