// The engine calls of the arranger scene: commanded scrollers, popups and
// the requests to an open file dialog.
#include "shell/core/EngineAdapter.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::shell {

int32_t EngineAdapter::PopupScroller_Popup(int32_t element) { return e_.PopupScroller_Popup(element); }

std::string EngineAdapter::UB_UNIDialogbefehl(int32_t element, const std::string& command, const std::string& value1,
                                              const std::string& value2) {
    std::vector<skin::ZkValue> values{element, command, value1, value2};
    const skin::ZkValue r = e_.UniversalBefehl("UB_UNIDialogbefehl", values);
    if (const auto* s = std::get_if<std::string>(&r)) return *s;
    if (const auto* i = std::get_if<int32_t>(&r)) return std::to_string(*i);
    return {};
}

}  // namespace kv::shell
