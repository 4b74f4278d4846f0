/*
 * Keeps the caller's extra controls in one table: Add fills an entry, and the setters and getters
 * reach it again by name through Find. An unknown name, or a type the call does not apply to,
 * changes nothing and reads back as a neutral value. Nothing is drawn here; the calls only change
 * the stored descriptions.
 */
#include "activex/filedialog/ControlList.h"

#include <cstdio>

namespace kv::filedialog {

// The match is exact, so the word must already be in upper case; any other word, the empty one
// included, gives a Static.
CntlType ParseCntlType(std::string_view word) {
    if (word == "BUTTON") return CntlType::Button;
    if (word == "EDIT") return CntlType::Edit;
    if (word == "CHECKBOX") return CntlType::CheckBox;
    if (word == "COMBOBOX") return CntlType::ComboBox;
    if (word == "LISTBOX") return CntlType::ListBox;
    return CntlType::Static;
}

CntlAlign ParseCntlAlign(std::string_view word) {
    if (word == "B2") return CntlAlign::B2;
    if (word == "B2S") return CntlAlign::B2S;
    if (word == "B1") return CntlAlign::B1;
    if (word == "B3") return CntlAlign::B3;
    return CntlAlign::RightColumn;
}

bool ControlList::Add(CntlType type, Rect rect, std::string nameId, CntlAlign alignment, bool autoSize,
                      std::string_view style) {
    // Stopping at the reserved capacity keeps push_back from reallocating, which would leave
    // pointers obtained from Find dangling.
    if (entries_.size() >= kCapacity) {
        if (entries_.size() == kCapacity) std::fprintf(stderr, "kV_UniDialog: more than 20 extra controls\n");
        return false;
    }
    CntlDesc d;
    d.nameId = std::move(nameId);
    d.rect = rect;
    d.alignment = alignment;
    d.type = type;
    // The id follows from the position: the third entry gets 1424 + 2 = 1426.
    d.controlId = kFirstControlId + static_cast<int>(entries_.size());
    d.autoSize = autoSize;
    if (type == CntlType::Static && style == "SUNKEN") d.staticStyle = kSunkenStaticStyle;
    entries_.push_back(std::move(d));
    return true;
}

// Add accepts repeated names, so a later entry with the same name keeps its slot and id but is not
// reached from here.
CntlDesc* ControlList::Find(std::string_view nameId) {
    for (auto& e : entries_)
        if (e.nameId == nameId) return &e;
    return nullptr;
}

const CntlDesc* ControlList::Find(std::string_view nameId) const {
    for (const auto& e : entries_)
        if (e.nameId == nameId) return &e;
    return nullptr;
}

bool ControlList::SetText(std::string_view nameId, std::string text) {
    CntlDesc* d = Find(nameId);
    if (d == nullptr) return false;
    d->text = std::move(text);
    return true;
}

// An unknown name gives an empty string, while an entry whose text was not set gives its default
// "NO TEXT!!".
std::string ControlList::GetText(std::string_view nameId) const {
    const CntlDesc* d = Find(nameId);
    return d != nullptr ? d->text : std::string();
}

void ControlList::SetCheck(std::string_view nameId, bool checked) {
    CntlDesc* d = Find(nameId);
    if (d != nullptr && d->type == CntlType::CheckBox) d->checkState = checked ? 1 : 0;
}

int ControlList::GetCheck(std::string_view nameId) const {
    const CntlDesc* d = Find(nameId);
    return (d != nullptr && d->type == CntlType::CheckBox) ? d->checkState : 0;
}

void ControlList::AddString(std::string_view nameId, std::string text) {
    CntlDesc* d = Find(nameId);
    if (d != nullptr && (d->type == CntlType::ComboBox || d->type == CntlType::ListBox))
        d->strings.push_back(std::move(text));
}

void ControlList::SetDropDownHeight(std::string_view nameId, int height) {
    CntlDesc* d = Find(nameId);
    if (d != nullptr && d->type == CntlType::ComboBox) d->dropDownHeight = height;
}

// The index is stored without a check against the strings, so it can be set before they are added.
void ControlList::SetSelection(std::string_view nameId, int index) {
    CntlDesc* d = Find(nameId);
    if (d != nullptr && d->type == CntlType::ComboBox) d->selection = index;
}

// -1 stands for no selection, an unknown name and a control that is not a combo box alike.
int ControlList::GetSelection(std::string_view nameId) const {
    const CntlDesc* d = Find(nameId);
    return (d != nullptr && d->type == CntlType::ComboBox) ? d->selection : -1;
}

void ControlList::Enable(std::string_view nameId, bool enabled) {
    CntlDesc* d = Find(nameId);
    if (d != nullptr) d->enabled = enabled;
}

}  // namespace kv::filedialog
