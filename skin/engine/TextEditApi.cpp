// The engine's text field members: the host reads and sets a field's text
// through them.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

// An empty text is the answer both for an empty field and for an index without an element.
std::string ZkAppMaster2::TextEdit_GetText(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->GetEditText() : std::string{};
}

std::string ZkAppMaster2::TextEdit_GetSelectedText(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->GetEditSelectedText() : std::string{};
}

// Answers 0 in each case, as do the two setters below, so the host cannot read from it whether the
// field was found.
int32_t ZkAppMaster2::TextEdit_SetTextSilent(int32_t Index, const std::string& text) {
    if (ZkElement* e = Element(Index)) e->SetEditTextSilent(text);
    return 0;
}

int32_t ZkAppMaster2::TextEdit_SetSignString(int32_t Index, const std::string& signstring) {
    if (ZkElement* e = Element(Index)) e->SetSignString(signstring);
    return 0;
}

// The length is handed on unchecked.
int32_t ZkAppMaster2::TextEdit_SetMaxLength(int32_t Index, int32_t length) {
    if (ZkElement* e = Element(Index)) e->SetMaxLength(length);
    return 0;
}

}  // namespace kv::skin
