/*
 * Cuts a name's extension at four characters, dot included: "take.wave" gives ".wav".
 */
#include "activex/waveeditor/wave/Stream.h"

namespace kv::waveeditor {

std::string ExtensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(name.substr(dot, 4));
}

std::string CStream::Extension() const { return ExtensionOf(name_); }

}  // namespace kv::waveeditor
