// The engine calls of list elements and of a text field's selection.
#include "shell/core/EngineAdapter.h"

namespace kv::shell {

void EngineAdapter::List_AddElement(int32_t element, const std::string& text) { e_.List_AddElement(element, text); }

void EngineAdapter::List_DeleteElement(int32_t element, int32_t listIndex) {
    e_.List_DeleteElement(element, listIndex);
}

// The engine's answer is returned as it is, including whatever value it uses when nothing is
// selected.
int32_t EngineAdapter::List_GetSelectedIndex(int32_t element) { return e_.List_GetSelectedIndex(element); }

void EngineAdapter::List_SetSelectedIndex(int32_t element, int32_t listIndex) {
    // The index is not checked against the list's length here; that is left to the engine.
    e_.List_SetSelectedIndex(element, listIndex);
}

void EngineAdapter::List_SetSelectedIndexSilent(int32_t element, int32_t listIndex) {
    // A separate engine call, not the one above with a flag, so a change to one does not reach the
    // other.
    e_.List_SetSelectedIndexSilent(element, listIndex);
}

int32_t EngineAdapter::List_GetElementsVisible(int32_t element) { return e_.List_GetElementsVisible(element); }

int32_t EngineAdapter::List_GetListCount(int32_t element) { return e_.List_GetListCount(element); }

int32_t EngineAdapter::List_GetTopElement(int32_t element) { return e_.List_GetTopElement(element); }

void EngineAdapter::List_SetTopElement(int32_t element, int32_t listIndex) {
    e_.List_SetTopElement(element, listIndex);
}

std::string EngineAdapter::List_GetElement(int32_t element, int32_t listIndex) {
    // Returns the text as a copy of its own, which the caller can keep after the list changes.
    return e_.List_GetElement(element, listIndex);
}

std::string EngineAdapter::TextEdit_GetSelectedText(int32_t element) { return e_.TextEdit_GetSelectedText(element); }

}  // namespace kv::shell
