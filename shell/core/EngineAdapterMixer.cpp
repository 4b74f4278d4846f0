// The engine calls of the mixer: loud scroller values and the combo boxes.
#include "shell/core/EngineAdapter.h"

namespace kv::shell {

// Takes a double and no paint flag, unlike SetScrollerValueSilent, which takes an integer and lets
// the caller choose whether to paint.
void EngineAdapter::SetScrollerValue(int32_t element, double value) { e_.SetScrollerValue(element, value); }

void EngineAdapter::ComboBox2_AddElement(int32_t element, const std::string& text) {
    e_.ComboBox2_AddElement(element, text);
}

void EngineAdapter::ComboBox2_SetSelectedIndex(int32_t element, int32_t listIndex) {
    // The index goes to the engine unchecked, as in the silent form below.
    e_.ComboBox2_SetSelectedIndex(element, listIndex);
}

void EngineAdapter::ComboBox2_SetSelectedIndexSilent(int32_t element, int32_t listIndex) {
    e_.ComboBox2_SetSelectedIndexSilent(element, listIndex);
}

void EngineAdapter::ComboBox2_SetText(int32_t element, const std::string& text, const std::string& colour) {
    e_.ComboBox2_SetText(element, text, colour);
}

std::string EngineAdapter::ComboBox2_GetItemText(int32_t element, int32_t listIndex) {
    // What an index outside the list yields is decided by the engine, since nothing is tested
    // here.
    return e_.ComboBox2_GetItemText(element, listIndex);
}

}  // namespace kv::shell
