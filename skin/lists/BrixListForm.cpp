/*
 * Hosts one list of the list library in a window of its own and turns the element's calls into
 * library calls. Columns, fonts and icons are collected first, in tables whose slot 0 is a blank,
 * so real entries count from 1. CreateElement then makes the window and the list and replays the
 * icon and column tables into it. Library calls that take no list name act on the current list, so
 * Switch has to come before them. The list's messages return through a callback to OnListMessage,
 * which packs them as values for the caller's universal command until UnloadAll lets the caller
 * go.
 */
#include "skin/lists/BrixListForm.h"

#include <algorithm>

#include "kv/xml/cp1252.h"
#include "skin/lists/BrixServices.h"
#include "skin/lists/ZkBrix.h"

namespace kv::skin {

namespace {
// What the element's list is made with: report view, single selection, and
// without column header on request.
constexpr int32_t kListStyle = 5;
constexpr int32_t kNoHeaderStyle = 0x4000;
// A small-icon list of 16 x 16 pixels, 32-bit colour with a mask, growing by 4.
constexpr int32_t kIconSide = 16, kIconFlags = 33, kIconGrowth = 4, kSmallIcons = 1;

// Element texts are Windows-1252 while the library takes UTF-8; GetListItemText converts the other
// way.
std::string Utf8(const std::string& cp1252) { return xml::Cp1252ToUtf8(cp1252); }

// 16-bit values as the host's events carry them.
int32_t Low16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu)); }
}  // namespace

BrixListForm::~BrixListForm() {
    // layer_ is null when CreateElement never ran, and the window may already be gone, so both are
    // checked before the destroy.
    if (layer_ == nullptr || window_ == window::kNoWindow || !layer_->Exists(window_)) return;
    layer_->Destroy(window_);
    // The library forgets a list whose window went at its next call: make
    // one now, while the window layer is surely still there.
    if (created_ && library_) library_.LastClickedListItemVB(name_.c_str());
}

// Puts each table back to its single blank entry, which drops whatever the Init methods added
// before; it therefore has to run ahead of them.
void BrixListForm::Form_Load() {
    columns_.assign(1, {});
    fonts_.assign(1, {});
    icons_.assign(1, {});
}

void BrixListForm::InitColumn(const std::string& columnTitle, int32_t columnWidth, int32_t columnFontindex,
                              const std::string& columnBGPicture, int32_t columnBGPictureHeight,
                              int32_t columnBGPictureWidth, int32_t columnBGBlue, int32_t columnBGGreen,
                              int32_t columnBGRed) {
    // Only records the column. The parameters come as height before width and blue, green, red,
    // while InsertColumnNumber hands the library width before height and red, green, blue, so keep
    // the fields matched by name.
    ZkListViewColumn c;
    c.columnTitle = columnTitle;
    c.columnWidth = columnWidth;
    c.columnFontindex = columnFontindex;
    c.columnBGPicture = columnBGPicture;
    c.columnBGPictureHeight = columnBGPictureHeight;
    c.columnBGPictureWidth = columnBGPictureWidth;
    c.columnBGBlue = columnBGBlue;
    c.columnBGGreen = columnBGGreen;
    c.columnBGRed = columnBGRed;
    columns_.push_back(std::move(c));
}

void BrixListForm::InitFont(const std::string& fontname, int32_t fontRed, int32_t fontGreen, int32_t fontBlue,
                            bool fontBold, bool fontItalic, int32_t FontHeight, int32_t fontWidth) {
    // The values fill the record by position, so their order must follow the fields of
    // ZkListViewFont. The first font added gets index 1, the number that columns and items refer
    // to.
    fonts_.push_back(
        ZkListViewFont{fontname, fontRed, fontGreen, fontBlue, fontBold, fontItalic, FontHeight, fontWidth});
}

void BrixListForm::InitIcon(const std::string& iconName, const std::string& iconPath, const std::string& iconType) {
    icons_.push_back(ZkListViewIcon{iconName, iconPath, iconType});
}

// Empty before CreateElement and again after UnloadAll, because the name is read from the caller
// each time.
std::string BrixListForm::Name() const { return caller_ != nullptr ? caller_->BName : std::string{}; }

// Null for an index outside the table; index 0 is inside it and gives the blank font. The pointer
// goes into fonts_, so it must not be kept across an InitFont, which may move the entries.
const ZkListViewFont* BrixListForm::FontAt(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= fonts_.size()) return nullptr;
    return &fonts_[static_cast<std::size_t>(index)];
}

bool BrixListForm::Switch() {
    // Without a list of its own the form acts on nothing: another element's
    // list may be current.
    return created_ && library_ && library_.SwitchToListVB(Name().c_str()) == 1;
}

void BrixListForm::CreateElement(ZkBrix& caller, BrixServices* services, int32_t elementindex,
                                 window::WindowLayer& layer, window::WindowId parent, int32_t xOffset, int32_t yOffset,
                                 int32_t wOffset, int32_t hOffset) {
    caller_ = &caller;
    services_ = services;
    elementIndex_ = elementindex;
    layer_ = &layer;
    // The offsets are added to the caller's rectangle and the size is held at 0 or more: a width
    // of 200 with an offset of -250 gives 0, not -50.
    const int32_t width = std::max(0, wOffset + caller.BWidth);
    const int32_t height = std::max(0, hOffset + caller.BHeight);
    window_ = layer.Create(parent, gfx2d::Rect::FromSize(xOffset + caller.BLeft, yOffset + caller.BTop, width, height),
                           "BrixListForm", 0xFF000000u);
    // Leaving here keeps created_ false, which turns the later list calls into no-ops or neutral
    // results.
    if (window_ == window::kNoWindow || !library_) return;
    parent_.window = layer.Ref(window_);
    // The list's messages find the form through this pointer, so the form must stay at one address
    // while the list lives; the class forbids copying.
    parent_.context = this;
    parent_.message = [](void* self, uint32_t m, uint32_t w, uint32_t l) {
        static_cast<BrixListForm*>(self)->OnListMessage(m, w, l);
    };
    listStyle_ = caller.NoHeader ? kListStyle | kNoHeaderStyle : kListStyle;
    const std::string name = Name();
    // Kept apart from Name(), which is empty once UnloadAll has run, while the destructor still
    // needs the name for its last library call.
    name_ = name;
    const int32_t made = library_.CreateExtendedListVB(name.c_str(), &parent_, 0, 0, width, height, listStyle_, 0, 0,
                                                       caller.BGPicPath.c_str());
    // A name the library holds already: this form's calls reach that list.
    created_ = made == 1 || made == -2;
    // Only a newly made list is filled. After -2 the list that was already there keeps its own
    // columns and icons instead of getting this form's added to them.
    if (made != 1) return;
    if (icons_.size() > 1) {
        library_.InitImageListVB(name.c_str(), kIconSide, kIconSide, kIconFlags, 0, kIconGrowth, kSmallIcons);
        for (std::size_t i = 1; i < icons_.size(); ++i) {
            // Table entry 1 becomes image 0, since the blank slot is not sent. The call takes an
            // address, so the number needs a variable of its own.
            int32_t image = static_cast<int32_t>(i) - 1;
            library_.AddIconVB(name.c_str(), icons_[i].iconPath.c_str(), &image);
        }
    }
    if (columns_.size() > 1) {
        // The result is not looked at: a column whose font index is out of range is left out and
        // the rest still go in.
        for (std::size_t i = 1; i < columns_.size(); ++i) InsertColumnNumber(static_cast<int32_t>(i));
    } else {
        // With no columns recorded the list still gets one, untitled and as wide as the window.
        library_.InsertColumnVB(0, "", width, 0, "", 0, 0, 0, 0, 0, 0, 0, "", 0, 0, caller.UseStandardHeader ? 1 : 0, 0,
                                0, 0);
    }
}

// Expects i to be a valid entry of columns_ and the element's list to be current, as the library
// call carries no name. InsertColumn switches first; CreateElement calls this right after making
// the list. Entry 1 is sent as column 1 with 0 as its zero-based number. The result is 1 only if
// the library answers 1.
int32_t BrixListForm::InsertColumnNumber(int32_t i) {
    const ZkListViewColumn& c = columns_[static_cast<std::size_t>(i)];
    const ZkListViewFont* f = FontAt(c.columnFontindex);
    if (f == nullptr || !library_) return 0;
    return library_.InsertColumnVB(i, Utf8(c.columnTitle).c_str(), c.columnWidth, i - 1, Utf8(f->fontname).c_str(),
                                   f->fontWidth, f->FontHeight, f->fontItalic ? 1 : 0, f->fontBold ? 1 : 0, f->fontRed,
                                   f->fontGreen, f->fontBlue, c.columnBGPicture.c_str(), c.columnBGPictureWidth,
                                   c.columnBGPictureHeight, caller_ != nullptr && caller_->UseStandardHeader ? 1 : 0,
                                   c.columnBGRed, c.columnBGGreen, c.columnBGBlue) == 1
               ? 1
               : 0;
}

void BrixListForm::Zeigen(bool visiblestate) {
    if (layer_ == nullptr || !layer_->Exists(window_)) return;
    // Done for hiding as well as showing, so this list is asked to become the current one either
    // way.
    if (created_ && library_) library_.SwitchToListVB(Name().c_str());
    layer_->Show(window_, visiblestate);
    if (visiblestate && created_ && library_) {
        library_.ShowWindowVB(Name().c_str(), 1);
        library_.SetFocusVB(Name().c_str());
    }
}

void BrixListForm::ListSetListFocus() {
    if (created_ && library_) library_.SetFocusVB(Name().c_str());
}

void BrixListForm::UnloadAll() {
    // MouseEvent and KeyEvent test caller_ first, so list messages that still arrive after this
    // are dropped.
    caller_ = nullptr;
    services_ = nullptr;
}

// ---- the list

int32_t BrixListForm::InsertColumn(const std::string& columnTitle, int32_t columnWidth, int32_t columnFontindex,
                                   const std::string& columnBGPicture, int32_t columnBGPictureHeight,
                                   int32_t columnBGPictureWidth, int32_t columnBGBlue, int32_t columnBGGreen,
                                   int32_t columnBGRed) {
    // The column is recorded even when there is no list yet, so CreateElement will still make it;
    // the result is 0 in that case.
    InitColumn(columnTitle, columnWidth, columnFontindex, columnBGPicture, columnBGPictureHeight, columnBGPictureWidth,
               columnBGBlue, columnBGGreen, columnBGRed);
    if (!Switch()) return 0;
    // The new column is the last entry: with three columns recorded before, the table now has five
    // slots with the blank and the number is 4.
    return InsertColumnNumber(static_cast<int32_t>(columns_.size()) - 1);
}

void BrixListForm::DeleteColumn(int32_t colindex) {
    if (Switch()) library_.DeleteColumnVB(colindex);
}

void BrixListForm::InsertListItem(int32_t index, const std::string& itemtext, int32_t icon, int32_t Font) {
    const ZkListViewFont* f = FontAt(Font);
    // An unknown font means no item at all. The font is tested before Switch, so a refused call
    // leaves the library's current list as it was.
    if (f == nullptr || !Switch()) return;
    // The height is set for the list by name, not for one item, so each insert sets it anew from
    // its own font.
    library_.SetItemHeightVB(Name().c_str(), f->FontHeight);
    library_.InsertListItemVB(index, Utf8(itemtext).c_str(), icon, Utf8(f->fontname).c_str(), f->fontWidth,
                              f->FontHeight, f->fontItalic ? 1 : 0, f->fontBold ? 1 : 0, f->fontRed, f->fontGreen,
                              f->fontBlue);
}

void BrixListForm::DeleteListItem(int32_t index) {
    if (Switch()) library_.DeleteListItemVB(index);
}

void BrixListForm::SelectListItem(int32_t index) {
    if (Switch()) library_.SelectListItemVB(index);
}

void BrixListForm::SetListItemText(int32_t index, int32_t subindex, const std::string& text) {
    if (Switch()) library_.SetListItemTextVB(index, subindex, Utf8(text).c_str());
}

std::string BrixListForm::GetListItemText(int32_t index, int32_t subindex) {
    if (!Switch()) return {};
    std::string text;
    // A failed read gives the same empty string as an empty cell; callers cannot tell the two
    // apart.
    if (library_.GetListItemTextVB(index, subindex, text) != 1) return {};
    return xml::Utf8ToCp1252(text);
}

void BrixListForm::SetListItemFont(int32_t index, int32_t Font) {
    const ZkListViewFont* f = FontAt(Font);
    if (f == nullptr || !Switch()) return;
    library_.SetListItemFontVB(index, Utf8(f->fontname).c_str(), f->fontWidth, f->FontHeight, f->fontItalic ? 1 : 0,
                               f->fontBold ? 1 : 0);
    // The library's font call carries no colour, so the font's colour is set by a second call,
    // which replaces a colour the item was given before.
    SetListItemColor(index, f->fontRed, f->fontGreen, f->fontBlue);
}

void BrixListForm::SetListItemColor(int32_t index, int32_t red, int32_t green, int32_t blue) {
    if (Switch()) library_.SetListItemColorVB(index, red, green, blue);
}

int32_t BrixListForm::GetSelectedListItem() {
    // Takes the list by name, so no Switch is needed. Without a list the answer is -1, whereas the
    // counts below give 0.
    return created_ && library_ ? library_.GetSelectedListItemVB(Name().c_str()) : -1;
}

int32_t BrixListForm::LastClickedListItem() {
    return created_ && library_ ? library_.LastClickedListItemVB(Name().c_str()) : -1;
}

int32_t BrixListForm::GetListItemCount() { return created_ && library_ ? library_.GetItemCountVB(Name().c_str()) : 0; }

int32_t BrixListForm::GetListItemsPerPage() {
    return created_ && library_ ? library_.GetItemsPerPageVB(Name().c_str()) : 0;
}

void BrixListForm::GetListScrollRange(int32_t& pos, int32_t& all) {
    // Without a list pos and all keep the values they came in with, so the caller has to set them
    // beforehand.
    if (created_ && library_) library_.GetScrollRangeVB(Name().c_str(), 1, &pos, &all);
}

void BrixListForm::ScrollListPixels(int32_t x, int32_t y) {
    if (created_ && library_) library_.ScrollListVB(Name().c_str(), x, y);
}

void BrixListForm::ScrollListToTop() {
    if (created_ && library_) library_.ScrollToTopVB(Name().c_str(), 1);
}

void BrixListForm::ScrollListToBottom() {
    if (created_ && library_) library_.ScrollToBottomVB(Name().c_str(), 1);
}

void BrixListForm::ScrollListLineUp() {
    // Differs from the line-down call only in the last argument, -1 here and 0 there.
    if (created_ && library_) library_.ScrollLineVB(Name().c_str(), 1, -1);
}

void BrixListForm::ScrollListLineDown() {
    if (created_ && library_) library_.ScrollLineVB(Name().c_str(), 1, 0);
}

// ---- events

void BrixListForm::OnListMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
    switch (message) {
        case kKuvoLButtonDown:
            MouseEvent("ListMouseDown", 1, wParam, lParam);
            break;
        case kKuvoRButtonDown:
            MouseEvent("ListMouseDown", 2, wParam, lParam);
            break;
        case kKuvoLButtonUp:
            MouseEvent("ListMouseUp", 1, wParam, lParam);
            break;
        case kKuvoRButtonUp:
            MouseEvent("ListMouseUp", 2, wParam, lParam);
            break;
        case kKuvoKeyDown:
            KeyEvent("ListKeyDown", wParam);
            break;
        case kKuvoKeyUp:
            KeyEvent("ListKeyUp", wParam);
            break;
        default:
            // A second press comes as a double click, which the form reports
            // as no press of its own.
            break;
    }
}

void BrixListForm::MouseEvent(const char* name, int32_t button, uint32_t wParam, uint32_t lParam) {
    if (caller_ == nullptr) return;
    int32_t shift = 0;
    if (wParam & kKuvoMkShift) shift |= window::kModShift;
    if (wParam & kKuvoMkControl) shift |= window::kModCtrl;
    // Shift and Ctrl are taken from the message itself, but Alt is asked of the window layer at
    // the time the message is handled.
    if (layer_ != nullptr) shift |= layer_->Modifiers() & window::kModAlt;
    const std::string scene = caller_->scene;
    // Receivers read these values by position, so the order is fixed. The coordinates are the
    // signed halves of lParam, sent as doubles: 0x0014FFFB gives x -5 and y 20. The scene index is
    // 0 when there are no services.
    std::vector<ZkValue> values{elementIndex_,
                                button,
                                shift,
                                static_cast<double>(Low16(lParam)),
                                static_cast<double>(Low16(lParam >> 16)),
                                scene,
                                services_ != nullptr ? services_->SceneIndex(scene) : 0,
                                caller_->BName};
    caller_->UniversalObjectBefehl(name, values);
}

void BrixListForm::KeyEvent(const char* name, uint32_t wParam) {
    if (caller_ == nullptr) return;
    // Here wParam holds the key, so all three modifiers come from the window layer.
    const int32_t shift =
        layer_ != nullptr ? layer_->Modifiers() & (window::kModShift | window::kModCtrl | window::kModAlt) : 0;
    const std::string scene = caller_->scene;
    // The same layout as for the mouse, with the key in place of the button and no coordinates.
    std::vector<ZkValue> values{
        elementIndex_, Low16(wParam), shift, scene, services_ != nullptr ? services_->SceneIndex(scene) : 0,
        caller_->BName};
    caller_->UniversalObjectBefehl(name, values);
}

// ---- the tree form

BrixTreeForm::~BrixTreeForm() {
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) layer_->Destroy(window_);
}

void BrixTreeForm::CreateElement(ZkBrix& caller, window::WindowLayer& layer, window::WindowId parent) {
    caller_ = &caller;
    layer_ = &layer;
    // The caller's rectangle is taken as it is, without the offsets and the lower bound of the
    // list form.
    window_ = layer.Create(parent, gfx2d::Rect::FromSize(caller.BLeft, caller.BTop, caller.BWidth, caller.BHeight),
                           "BrixTreeForm", 0xFF000000u);
}

}  // namespace kv::skin
