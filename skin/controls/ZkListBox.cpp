/*
 * Runs a skin list box by passing its calls to the list control inside a list window. Creation
 * gathers the text settings from the skin record first, and the list window is made from them once
 * a canvas is present. Until then, and again after unloading, the list members find no list and
 * return 0 or an empty string. The text setters write both to the stored settings and to a live
 * window, so either order of calls ends with the same values. Entry text passed in or read back by
 * callers is cp1252, while the control holds UTF-8.
 */
#include "skin/controls/ZkListBox.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "kv/xml/cp1252.h"
#include "platform/window/KeyCodes.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ListSources.h"
#include "skin/controls/ValueText.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkImage.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

// ---------------------------------------------------------------- the element

ZkListBox::ZkListBox() = default;
// Defined here because the header only forward-declares ZkBitmap, and destroying its unique_ptr
// needs the complete type.
ZkListBox::~ZkListBox() = default;

void ZkListBox::CreateElement(ZkElementContext& c) {
    TakeCommon(c);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    invisible_ = CreateBitmapObject(c.bitmaps, r.Invisible, interface_);
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        // A special that the text settings accept ends here and is not compared with MULTISELECT.
        if (text_.Take(name, value)) return;
        if (cp1252::EqualNoCase(name, "MULTISELECT")) multiSelect_ = cp1252::EqualNoCase(value, "TRUE");
    });
    text_.FillDefaults();
    // Has to come last: setting the canvas may build the list window at once, and MakeForm copies
    // the text settings and the multi-select flag as they stand then.
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

// The list window is made only once. A later canvas merely replaces the pointer, and the next
// Paint moves the list to the new parent window.
void ZkListBox::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    if (F != nullptr && form_ == nullptr) MakeForm();
}

// Needs a non-null canvas_. The settings are written before the form's own CreateElement runs, so
// that they are already in place for it.
void ZkListBox::MakeForm() {
    form_ = std::make_unique<ZkListBoxForm>(canvas_->Layer(), ListFonts(interface_));
    text_.WriteTo(*form_);
    form_->MultiSelect = multiSelect_;
    form_->CreateElement(*this, interface_, ListFormServices(), elementIndex_, canvas_->hwnd());
}

void ZkListBox::LoadGraphics(ZkSourceMaster* sourcemaster) {
    if (invisible_) invisible_->LoadGraphics(sourcemaster, false);
}

void ZkListBox::Paint() {
    forms::ListBox* list = List();
    if (list == nullptr) return;
    // Only the position follows the element; the list keeps its own current width and height.
    list->SetRect(gfx2d::Rect::FromSize(BLeft, BTop, list->GetRect().Width(), list->GetRect().Height()));
    if (canvas_ != nullptr) list->SetParent(canvas_->hwnd());
    if (BStatus == kPassive) {
        list->Show(true);
        return;
    }
    // Every state other than passive hides the list control, and only the invisible state then
    // paints a picture in its place.
    list->Show(false);
    if (BStatus == kInvisible && invisible_ && canvas_ != nullptr)
        invisible_->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
}

void ZkListBox::UnloadAll() {
    if (form_) form_->UnloadAll();
    form_.reset();
    if (invisible_) {
        invisible_->UnloadAll();
        invisible_.reset();
    }
    ReleaseCommon();
}

// ---------------------------------------------------------------- the list members

int32_t ZkListBox::FillListByTextfile(const std::string& textfilepath) {
    // Appends to the entries already present and returns the number added, not the new total. A
    // result of 0 can mean no list, no readable result or no entries.
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    const auto items = ReadListTextFile(textfilepath);
    if (!items) return 0;
    for (const std::string& item : *items) list->AddItem(xml::Cp1252ToUtf8(item));
    return int32_t(items->size());
}

int32_t ZkListBox::FillListByScanDir(const std::string& DirToScan, bool /*CutExtension*/,
                                     const std::string& /*Filter*/) {
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    const std::vector<std::string> names = ScanFolderFiles(DirToScan);
    for (const std::string& name : names) list->AddItem(name);
    return int32_t(names.size());
}

int32_t ZkListBox::AddToList(const std::string& entry) {
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    list->AddItem(xml::Cp1252ToUtf8(entry));
    // This is the count after adding, not the index of the new entry.
    return list->ListCount();
}

// Returns the removed index, or -1 if it is out of range. Without a list the result is 0, the same
// as after removing the first entry.
int32_t ZkListBox::RemoveFromList(int32_t listindex) {
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    if (listindex < 0 || listindex >= list->ListCount()) return -1;
    list->RemoveItem(listindex);
    return listindex;
}

// Removes from the last entry down, so the indices still to be visited do not shift.
int32_t ZkListBox::ResetList() {
    if (forms::ListBox* list = List())
        for (int32_t i = list->ListCount() - 1; i >= 0; --i) list->RemoveItem(i);
    return 0;
}

// An index outside the list is ignored, and the result is 0 either way.
int32_t ZkListBox::SetTopElement(int32_t Index) {
    forms::ListBox* list = List();
    if (list != nullptr && Index >= 0 && Index < list->ListCount()) list->SetTopIndex(Index);
    return 0;
}

// Scrolls up with wrap-around. With 10 entries, top 2 and step 5, the remainder is -3, and adding
// 10 gives row 7. The 64-bit arithmetic keeps an extreme step from overflowing, and the early
// return for an empty list avoids a division by zero.
int32_t ZkListBox::SetTopElementUp(int32_t step) {
    forms::ListBox* list = List();
    if (list == nullptr || list->ListCount() == 0) return 0;
    const int64_t n = list->ListCount();
    int64_t top = (int64_t(list->TopIndex()) - step) % n;
    if (top < 0) top += n;
    list->SetTopIndex(int32_t(top));
    return 0;
}

// The mirror of SetTopElementUp: with 10 entries, top 8 and step 5 give 13 % 10, row 3. The
// correction below serves negative steps, whose remainder can be negative.
int32_t ZkListBox::SetTopElementDown(int32_t step) {
    forms::ListBox* list = List();
    if (list == nullptr || list->ListCount() == 0) return 0;
    const int64_t n = list->ListCount();
    int64_t top = (int64_t(list->TopIndex()) + step) % n;
    if (top < 0) top += n;
    list->SetTopIndex(int32_t(top));
    return 0;
}

std::string ZkListBox::GetTopelement() {
    forms::ListBox* list = List();
    return list ? xml::Utf8ToCp1252(list->List(list->TopIndex())) : std::string{};
}

int32_t ZkListBox::GetTopIndex() { return List() ? List()->TopIndex() : 0; }
int32_t ZkListBox::GetElementsVisible() { return form_ ? form_->elementsvisible : 0; }
int32_t ZkListBox::GetElementNumber() { return List() ? List()->ListCount() : 0; }

std::string ZkListBox::GetElement(int32_t Index) {
    forms::ListBox* list = List();
    return list ? xml::Utf8ToCp1252(list->List(Index)) : std::string{};
}

std::string ZkListBox::GetSelectedElement() {
    forms::ListBox* list = List();
    return list ? xml::Utf8ToCp1252(list->List(list->ListIndex())) : std::string{};
}

// A result of 0 means either the first entry or that there is no list.
int32_t ZkListBox::GetSelectedIndex() { return List() ? List()->ListIndex() : 0; }

// A negative index selects every entry in turn, passing sendEvents on for each one; an index past
// the end does nothing. The selection goes through the form rather than straight to the control,
// because the form takes the event flag.
int32_t ZkListBox::SetSelectedElementEvents(int32_t Index, bool sendEvents) {
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    if (Index >= 0) {
        if (Index < list->ListCount()) form_->SetSelectedIndex(Index, sendEvents);
        return 0;
    }
    for (int32_t i = 0; i < list->ListCount(); ++i) form_->SetSelectedIndex(i, sendEvents);
    return 0;
}

// A negative index, the default, clears the selection of all entries. This acts on the control
// directly and takes no event flag, unlike selecting.
int32_t ZkListBox::DeSelectElement(int32_t Index) {
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    if (Index >= 0) {
        list->SetSelected(Index, false);
        return 0;
    }
    for (int32_t i = 0; i < list->ListCount(); ++i) list->SetSelected(i, false);
    return 0;
}

// The stored copy serves a window made later, the form's copy the present one. Passing false for
// Refresh lets a caller change several settings and then call RefreshElement once; the other
// setters work the same way.
void ZkListBox::SetTEAlignment(const std::string& v, bool Refresh) {
    text_.alignment = v;
    if (form_) form_->TEAlignment = v;
    if (Refresh) RefreshElement();
}
void ZkListBox::SetTEBackcolor(const std::string& v, bool Refresh) {
    // The converted colour is what gets stored, so the getter returns RGBHexen's result rather
    // than the text passed in.
    text_.backcolor = ZkToolBox2::RGBHexen(v);
    if (form_) form_->TEBackcolor = text_.backcolor;
    if (Refresh) RefreshElement();
}
void ZkListBox::SetTEFont(const std::string& v, bool Refresh) {
    text_.font = v;
    if (form_) form_->TEFont = v;
    if (Refresh) RefreshElement();
}
void ZkListBox::SetTEStyle(const std::string& v, bool Refresh) {
    text_.style = v;
    if (form_) form_->TEStyle = v;
    if (Refresh) RefreshElement();
}
void ZkListBox::SetTEFontSize(int32_t v, bool Refresh) {
    text_.fontSize = v;
    if (form_) form_->TEFontSize = v;
    if (Refresh) RefreshElement();
}
void ZkListBox::SetTEForeColor(const std::string& v, bool Refresh) {
    text_.forecolor = ZkToolBox2::RGBHexen(v);
    if (form_) form_->TEForeColor = text_.forecolor;
    if (Refresh) RefreshElement();
}
// The getters read the stored settings, so they also answer while no list window exists.
std::string ZkListBox::GetTEAlignment() const { return text_.alignment; }
std::string ZkListBox::GetTEBackcolor() const { return text_.backcolor; }
std::string ZkListBox::GetTEFont() const { return text_.font; }
std::string ZkListBox::GetTEStyle() const { return text_.style; }
int32_t ZkListBox::GetTEFontSize() const { return text_.fontSize; }
std::string ZkListBox::GetTEForeColor() const { return text_.forecolor; }

void ZkListBox::RefreshElement() {
    if (form_) form_->RefreshLB();
}

}  // namespace kv::skin
