// The engine calls of list elements and of a text field's selection.
#include "shell/core/EngineAdapter.h"

namespace kv::shell {

// The engine's integer result is handed back unchanged, so callers see its own convention for the
// new entry.
int32_t EngineAdapter::List_AddElement(int32_t list, const std::string& text) { return e_.List_AddElement(list, text); }

// Entries behind a removed one may be numbered differently afterwards, so indices held by a caller
// should be fetched again.
int32_t EngineAdapter::List_DeleteElement(int32_t list, int32_t entry) { return e_.List_DeleteElement(list, entry); }

std::string EngineAdapter::List_GetElement(int32_t list, int32_t entry) { return e_.List_GetElement(list, entry); }

int32_t EngineAdapter::List_GetListCount(int32_t list) { return e_.List_GetListCount(list); }

int32_t EngineAdapter::List_GetElementsVisible(int32_t list) { return e_.List_GetElementsVisible(list); }

int32_t EngineAdapter::List_GetTopElement(int32_t list) { return e_.List_GetTopElement(list); }

// Like the other setters here, this passes the entry on without comparing it with the list's
// count.
int32_t EngineAdapter::List_SetTopElement(int32_t list, int32_t entry) { return e_.List_SetTopElement(list, entry); }

int32_t EngineAdapter::List_GetSelectedIndex(int32_t list) { return e_.List_GetSelectedIndex(list); }

void EngineAdapter::List_SetSelectedIndex(int32_t list, int32_t entry) { e_.List_SetSelectedIndex(list, entry); }

void EngineAdapter::List_SetSelectedIndexSilent(int32_t list, int32_t entry) {
    e_.List_SetSelectedIndexSilent(list, entry);
}

// Belongs to a text field, not a list: the index must name a text edit element.
std::string EngineAdapter::TextEdit_GetSelectedText(int32_t element) { return e_.TextEdit_GetSelectedText(element); }

}  // namespace kv::shell
