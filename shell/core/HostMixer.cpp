// The skin's universal events the shell answers: a combo box's pick, a
// two-axis slider's move and a text field's lost focus.
#include <cmath>

#include "shell/core/Host.h"
#include "shell/state/NumberText.h"

namespace kv::shell {
namespace {

int32_t WholeValue(const std::vector<skin::ZkValue>& values, size_t at) {
    if (at >= values.size()) return -1;
    if (const auto* i = std::get_if<int32_t>(&values[at])) return *i;
    if (const auto* d = std::get_if<double>(&values[at])) return *d >= -1 && *d < 1e6 ? static_cast<int32_t>(*d) : -1;
    return -1;
}

// A number of the event's values, as number or as text; NaN when none.
double NumberValue(const std::vector<skin::ZkValue>& values, size_t at) {
    if (at >= values.size()) return std::nan("");
    if (const auto* i = std::get_if<int32_t>(&values[at])) return *i;
    if (const auto* d = std::get_if<double>(&values[at])) return *d;
    if (const auto* t = std::get_if<std::string>(&values[at])) return ReadNumber(*t).value_or(std::nan(""));
    return std::nan("");
}

}  // namespace

void Host::Universalereignis(const std::string& name, std::vector<skin::ZkValue>& values) {
    if (DropEvent(name, values)) return;
    // The box is value 0 and the chosen entry value 4.
    if (SameName(name, "COMBOBOXEVENT")) uni_.ComboBoxEvent(WholeValue(values, 0), WholeValue(values, 4));
    // A two-axis slider: its element, then x (as text or number) and y.
    if (SameName(name, "SliderChanged")) {
        const double x = NumberValue(values, 1), y = NumberValue(values, 2);
        if (std::isfinite(x) && std::isfinite(y)) uni_.SliderChanged(WholeValue(values, 0), x, y);
    }
    if (SameName(name, "LostFocus")) uni_.LostFocus(WholeValue(values, 0));
}

}  // namespace kv::shell
