#include "shell/core/Host.h"

#include <cstdlib>

namespace kv::shell {

void Host::ZkBefehl(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                    int32_t elementIndex, const std::optional<std::string>& scrollerValue) {
    // A scroller reports its value as text; a command without one carries 0.
    const int32_t scroll = scrollerValue ? static_cast<int32_t>(std::strtol(scrollerValue->c_str(), nullptr, 10)) : 0;
    uni_.DispatchCommand(befehl, befehlvalue, elementName, elementIndex, scroll);
}

}  // namespace kv::shell
