// The skin's universal events the shell answers: a combo box's pick.
#include "shell/core/Host.h"

namespace kv::shell {
namespace {

int32_t WholeValue(const std::vector<skin::ZkValue>& values, size_t at) {
    if (at >= values.size()) return -1;
    if (const auto* i = std::get_if<int32_t>(&values[at])) return *i;
    if (const auto* d = std::get_if<double>(&values[at])) return *d >= -1 && *d < 1e6 ? static_cast<int32_t>(*d) : -1;
    return -1;
}

}  // namespace

void Host::Universalereignis(const std::string& name, std::vector<skin::ZkValue>& values) {
    if (DropEvent(name, values)) return;
    // The box is value 0 and the chosen entry value 4.
    if (SameName(name, "COMBOBOXEVENT")) uni_.ComboBoxEvent(WholeValue(values, 0), WholeValue(values, 4));
}

}  // namespace kv::shell
