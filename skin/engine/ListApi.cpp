// The engine's list members: the host fills, scrolls, selects and reads list
// boxes, text list boxes and list combo boxes through them.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

// Element() turns the host's index into a pointer, and a null one means there is nothing to act
// on. The List_ members then return 0, or an empty string for text, so an unknown index is not
// reported as a separate error.
int32_t ZkAppMaster2::List_Fill_By_ScanDir(int32_t listindex, const std::string& Path, bool CutExtension,
                                           const std::string& Filter) {
    ZkElement* e = Element(listindex);
    return e ? e->FillListByScanDir(Path, CutExtension, Filter) : 0;
}

int32_t ZkAppMaster2::List_Fill_By_Textfile(int32_t listindex, const std::string& Path) {
    ZkElement* e = Element(listindex);
    return e ? e->FillListByTextfile(Path) : 0;
}

int32_t ZkAppMaster2::List_GetSelectedIndex(int32_t listindex) {
    ZkElement* e = Element(listindex);
    return e ? e->GetSelectedIndex() : 0;
}

// The element's own result is passed back. The row is not range-checked here; that is left to the
// element.
int32_t ZkAppMaster2::List_SetSelectedIndex(int32_t listindex, int32_t selectindex) {
    ZkElement* e = Element(listindex);
    return e ? e->SetSelectedElement(selectindex) : 0;
}

// Selects through SetSelectedElementEvents with false as its second argument, where
// List_SetSelectedIndex calls SetSelectedElement. The combo box counterpart below uses a third
// member, so a change to one path does not carry over to the others.
int32_t ZkAppMaster2::List_SetSelectedIndexSilent(int32_t listindex, int32_t selectindex) {
    ZkElement* e = Element(listindex);
    return e ? e->SetSelectedElementEvents(selectindex, false) : 0;
}

int32_t ZkAppMaster2::List_GetElementsVisible(int32_t listindex) {
    ZkElement* e = Element(listindex);
    return e ? e->GetElementsVisible() : 0;
}

// The step is handed on as given, with no check of its sign or size; SetTopElement below takes a
// row index instead of a step.
int32_t ZkAppMaster2::List_SetTopElementUp(int32_t listindex, int32_t step) {
    ZkElement* e = Element(listindex);
    return e ? e->SetTopElementUp(step) : 0;
}

int32_t ZkAppMaster2::List_SetTopElementDown(int32_t listindex, int32_t step) {
    ZkElement* e = Element(listindex);
    return e ? e->SetTopElementDown(step) : 0;
}

int32_t ZkAppMaster2::List_SetTopElement(int32_t listindex, int32_t topelementindex) {
    ZkElement* e = Element(listindex);
    return e ? e->SetTopElement(topelementindex) : 0;
}

int32_t ZkAppMaster2::List_GetTopElement(int32_t listindex) {
    ZkElement* e = Element(listindex);
    return e ? e->GetTopIndex() : 0;
}

// The parameter names are the other way round from the neighbouring members: elementindex picks
// the element and listindex the row. List_GetElement(7, 2) reads row 2 of element 7.
std::string ZkAppMaster2::List_GetElement(int32_t elementindex, int32_t listindex) {
    ZkElement* e = Element(elementindex);
    return e ? e->GetElement(listindex) : std::string{};
}

int32_t ZkAppMaster2::List_GetListCount(int32_t listindex) {
    ZkElement* e = Element(listindex);
    return e ? e->GetElementNumber() : 0;
}

int32_t ZkAppMaster2::List_AddElement(int32_t listindex, const std::string& entry) {
    ZkElement* e = Element(listindex);
    return e ? e->AddToList(entry) : 0;
}

// Here listindex picks the element and elementindex the row, so List_DeleteElement(7, 2) removes
// row 2 of element 7.
int32_t ZkAppMaster2::List_DeleteElement(int32_t listindex, int32_t elementindex) {
    ZkElement* e = Element(listindex);
    return e ? e->RemoveFromList(elementindex) : 0;
}

// Most ComboBox2_ members forward to their List_ counterpart and take over its result for a
// missing element. A change to such a List_ member therefore changes the combo boxes too.
int32_t ZkAppMaster2::ComboBox2_AddElement(int32_t comboboxIndex, const std::string& entry) {
    return List_AddElement(comboboxIndex, entry);
}

int32_t ZkAppMaster2::ComboBox2_GetSelectedIndex(int32_t comboboxIndex) { return List_GetSelectedIndex(comboboxIndex); }

int32_t ZkAppMaster2::ComboBox2_SetSelectedIndex(int32_t comboboxIndex, int32_t selectindex) {
    return List_SetSelectedIndex(comboboxIndex, selectindex);
}

// Goes to the element directly instead of through List_SetSelectedIndexSilent, because it needs
// SetSelectedElementSilent, a different member.
int32_t ZkAppMaster2::ComboBox2_SetSelectedIndexSilent(int32_t comboboxIndex, int32_t selectindex) {
    ZkElement* e = Element(comboboxIndex);
    return e ? e->SetSelectedElementSilent(selectindex) : 0;
}

int32_t ZkAppMaster2::ComboBox2_GetElementsVisible(int32_t comboboxIndex) {
    return List_GetElementsVisible(comboboxIndex);
}

int32_t ZkAppMaster2::ComboBox2_SetTopElement(int32_t comboboxIndex, int32_t topelementindex) {
    return List_SetTopElement(comboboxIndex, topelementindex);
}

int32_t ZkAppMaster2::ComboBox2_GetTopElement(int32_t comboboxIndex) { return List_GetTopElement(comboboxIndex); }

// The combo box comes first and the row second, which matches the order List_GetElement really
// uses, whatever its parameter names suggest.
std::string ZkAppMaster2::ComboBox2_GetElement(int32_t comboboxIndex, int32_t Index) {
    return List_GetElement(comboboxIndex, Index);
}

int32_t ZkAppMaster2::ComboBox2_GetListCount(int32_t comboboxIndex) { return List_GetListCount(comboboxIndex); }

int32_t ZkAppMaster2::ComboBox2_DeleteElement(int32_t comboboxIndex, int32_t Index) {
    return List_DeleteElement(comboboxIndex, Index);
}

// SetText works on a local copy, so the caller's string stays as it was. The return value is 0
// whether or not the element exists.
int32_t ZkAppMaster2::ComboBox2_SetText(int32_t comboboxIndex, const std::string& text, const std::string& Textcolor) {
    if (ZkElement* e = Element(comboboxIndex)) {
        std::string t = text;
        e->SetText(t, Textcolor);
    }
    return 0;
}

// Reads through GetItemText, not through GetElement as ComboBox2_GetElement does; the two are
// separate paths into the element.
std::string ZkAppMaster2::ComboBox2_GetItemText(int32_t comboboxIndex, int32_t Index) {
    ZkElement* e = Element(comboboxIndex);
    return e ? e->GetItemText(Index) : std::string{};
}

}  // namespace kv::skin
