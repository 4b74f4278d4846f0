// The engine's list view operations: the element index first, the rest passed
// on unchanged to the element's member of the same name without the
// underscore.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

// Members that only change the list return 0 with or without an element, so the host cannot tell
// from the result whether anything happened. ListView_InsertColumn is the exception.
int32_t ZkAppMaster2::ListView_SetListItemText(int32_t Index, int32_t listIndex, int32_t subindex,
                                               const std::string& text) {
    if (ZkElement* e = Element(Index)) e->ListViewSetListItemText(listIndex, subindex, text);
    return 0;
}

// An empty string comes back when the index has no element; an empty cell would look the same to
// the host.
std::string ZkAppMaster2::ListView_GetListItemText(int32_t Index, int32_t listIndex, int32_t subindex) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewGetListItemText(listIndex, subindex) : std::string{};
}

int32_t ZkAppMaster2::ListView_DeleteColumn(int32_t Index, int32_t colindex) {
    if (ZkElement* e = Element(Index)) e->ListViewDeleteColumn(colindex);
    return 0;
}

// Index picks the element and listIndex the row, which goes on without a range check here.
// ListView_DeleteListItem(4, 0) asks element 4 to delete its row 0.
int32_t ZkAppMaster2::ListView_DeleteListItem(int32_t Index, int32_t listIndex) {
    if (ZkElement* e = Element(Index)) e->ListViewDeleteListItem(listIndex);
    return 0;
}

int32_t ZkAppMaster2::ListView_SelectListItem(int32_t Index, int32_t listIndex) {
    if (ZkElement* e = Element(Index)) e->ListViewSelectListItem(listIndex);
    return 0;
}

// Unlike the other changing members of this group, this one returns the element's own result, and
// 0 when there is no element. Mind the argument order: the picture's height comes before its
// width, and the background colour runs blue, green, red. Several neighbouring arguments are all
// int32_t, so the compiler does not notice a swap.
int32_t ZkAppMaster2::ListView_InsertColumn(int32_t Index, const std::string& coltitle, int32_t colwidth,
                                            int32_t colFontindex, const std::string& colBGPicture,
                                            int32_t colBGPictureHeight, int32_t colBGPictureWidth, int32_t colBGBlue,
                                            int32_t colBGGreen, int32_t colBGRed) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewInsertColumn(coltitle, colwidth, colFontindex, colBGPicture, colBGPictureHeight,
                                       colBGPictureWidth, colBGBlue, colBGGreen, colBGRed)
             : 0;
}

// The 0 for a missing element is a plain number with no error mark, so a host that must tell the
// cases apart has to know beforehand that the index is valid.
int32_t ZkAppMaster2::ListView_GetSelectedListItem(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewGetSelectedListItem() : 0;
}

// Asks the element for a value kept apart from the selection; it is a separate query from
// ListView_GetSelectedListItem, and neither is derived from the other here.
int32_t ZkAppMaster2::ListView_LastClickedListItem(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewLastClickedListItem() : 0;
}

int32_t ZkAppMaster2::ListView_SetListItemFont(int32_t Index, int32_t listIndex, int32_t Font) {
    if (ZkElement* e = Element(Index)) e->ListViewSetListItemFont(listIndex, Font);
    return 0;
}

// The colour runs red, green, blue here, the reverse of ListView_InsertColumn: pure red is 255, 0,
// 0 in this call but 0, 0, 255 at the end of that one. The components are not clamped before they
// are passed on.
int32_t ZkAppMaster2::ListView_SetListItemColor(int32_t Index, int32_t listIndex, int32_t Red, int32_t Green,
                                                int32_t Blue) {
    if (ZkElement* e = Element(Index)) e->ListViewSetListItemColor(listIndex, Red, Green, Blue);
    return 0;
}

// The row position, icon and font numbers reach the element unchecked. The result is 0 in every
// case, so it does not give the position of the new row.
int32_t ZkAppMaster2::ListView_InsertListItem(int32_t Index, int32_t listIndex, const std::string& itemtext,
                                              int32_t icon, int32_t Font) {
    if (ZkElement* e = Element(Index)) e->ListViewInsertListItem(listIndex, itemtext, icon, Font);
    return 0;
}

// Both distances go on with their sign; the line, top and bottom members below take no amount.
int32_t ZkAppMaster2::ListView_ScrollListPixels(int32_t Index, int32_t x, int32_t y) {
    if (ZkElement* e = Element(Index)) e->ListViewScrollListPixels(x, y);
    return 0;
}

int32_t ZkAppMaster2::ListView_GetListItemCount(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewGetListItemCount() : 0;
}

// A missing element gives 0 here as well, so a host that divides by the page size must test for it
// first.
int32_t ZkAppMaster2::ListView_GetListItemsPerPage(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->ListViewGetListItemsPerPage() : 0;
}

int32_t ZkAppMaster2::ListView_ScrollListToBottom(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->ListViewScrollListToBottom();
    return 0;
}

int32_t ZkAppMaster2::ListView_ScrollListToTop(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->ListViewScrollListToTop();
    return 0;
}

int32_t ZkAppMaster2::ListView_ScrollListLineUp(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->ListViewScrollListLineUp();
    return 0;
}

int32_t ZkAppMaster2::ListView_ScrollListLineDown(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->ListViewScrollListLineDown();
    return 0;
}

}  // namespace kv::skin

namespace kv::skin {

// Does the same as ComboBox2_SetText, including the local copy that keeps the caller's string
// unchanged, but as a body of its own; a change to one has to be made in the other too.
int32_t ZkAppMaster2::ComboBox_SetText(int32_t Index, const std::string& text, const std::string& Textcolor) {
    if (ZkElement* e = Element(Index)) {
        std::string t = text;
        e->SetText(t, Textcolor);
    }
    return 0;
}

// Unlike ComboBox2_AddElement, which passes just the text and returns the element's result, this
// takes a row, an icon and a font and returns 0 in every case.
int32_t ZkAppMaster2::ComboBox_AddListEntry(int32_t Index, int32_t listIndex, const std::string& text,
                                            int32_t iconIndex, int32_t Fontindex) {
    if (ZkElement* e = Element(Index)) e->AddListEntry(listIndex, text, iconIndex, Fontindex);
    return 0;
}

int32_t ZkAppMaster2::ComboBox_SetItemText(int32_t Index, int32_t listIndex, int32_t subindex,
                                           const std::string& text) {
    if (ZkElement* e = Element(Index)) e->SetItemText(listIndex, subindex, text);
    return 0;
}

// Calls GetItemTextAt because a row and a subindex are needed; ComboBox2_GetItemText uses
// GetItemText, which takes the row alone.
std::string ZkAppMaster2::ComboBox_GetItemText(int32_t Index, int32_t listIndex, int32_t subindex) {
    ZkElement* e = Element(Index);
    return e ? e->GetItemTextAt(listIndex, subindex) : std::string{};
}

int32_t ZkAppMaster2::ComboBox_DeleteItem(int32_t Index, int32_t listIndex) {
    if (ZkElement* e = Element(Index)) e->DeleteItem(listIndex);
    return 0;
}

// Uses SelectItem, whereas the ComboBox2_ selection goes through SetSelectedElement. The 0
// returned says nothing about whether the row was selected; ComboBox_GetSelectedItem asks the
// element for that.
int32_t ZkAppMaster2::ComboBox_SelectItem(int32_t Index, int32_t listIndex) {
    if (ZkElement* e = Element(Index)) e->SelectItem(listIndex);
    return 0;
}

int32_t ZkAppMaster2::ComboBox_GetSelectedItem(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->GetSelectedItem() : 0;
}

int32_t ZkAppMaster2::ComboBox_LastClickedItem(int32_t Index) {
    ZkElement* e = Element(Index);
    return e ? e->LastClickedItem() : 0;
}

int32_t ZkAppMaster2::ComboBox_SetItemFont(int32_t Index, int32_t listIndex, int32_t Font) {
    if (ZkElement* e = Element(Index)) e->SetItemFont(listIndex, Font);
    return 0;
}

// The row's colour goes to the row the host names (the element index selects
// the element and is not passed on as the row).
int32_t ZkAppMaster2::ComboBox_SetItemColor(int32_t Index, int32_t listIndex, int32_t Red, int32_t Green,
                                            int32_t Blue) {
    // For example, ComboBox_SetItemColor(5, 2, 255, 0, 0) gives row 2 of element 5 the colour red.
    if (ZkElement* e = Element(Index)) e->SetItemColor(listIndex, Red, Green, Blue);
    return 0;
}

}  // namespace kv::skin
