/*
 * Keeps a list of texts and shows one of them at a time as the caption of a picture. The filling
 * methods replace the list and go to position 1 through ShowPosition, which notes the position,
 * copies the entry into the caption and paints. Adding and removing change the list only, so the
 * caption follows at the next positioning. Font, style and colour are written straight to the
 * caption object that Text() finds in the passive picture. Without that picture the list still
 * works, but nothing is shown and the look setters do nothing.
 */
#include "skin/controls/ZkTextListBox.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ListSources.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkText.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {
// Gives nothing for a text that is no number or for a size of 1e9 and more, which keeps the result
// within int32_t: "2000000000" is refused although it would still fit.
std::optional<int32_t> WholeNumber(const std::string& text) {
    const auto v = ParseControlValue(text);
    if (!v || std::abs(*v) >= 1e9) return std::nullopt;
    return RoundHalfEven(*v);
}
}  // namespace

ZkTextListBox::ZkTextListBox() = default;
ZkTextListBox::~ZkTextListBox() = default;

// The number is the place in the table plus one, so the order of the names is fixed: "BoldItalic"
// at index 3 gives 4. The whole name must match, apart from case, and the loop bound must follow
// the table's length.
int32_t ZkTextListBox::StyleNumber(const std::string& name) {
    static const char* const kNames[] = {
        "Bold", "Italic", "Underline", "BoldItalic", "BoldUnderline", "BoldItalicUnderline", "ItalicUnderline"};
    if (name.empty() || cp1252::EqualNoCase(name, "Normal") || cp1252::EqualNoCase(name, "standard")) return 0;
    for (int32_t i = 0; i < 7; ++i)
        if (cp1252::EqualNoCase(name, kNames[i])) return i + 1;
    return -1;
}

// Null without a passive picture, so each caller has to check the result.
ZkText* ZkTextListBox::Text() { return passive_ ? passive_->Caption() : nullptr; }

void ZkTextListBox::CreateElement(ZkElementContext& c) {
    TakeCommon(c);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    invisible_ = CreateBitmapObject(c.bitmaps, r.Invisible, interface_);
    // Must be built before the specials are read, because they are applied to its caption.
    if (!r.Passive.empty() && c.bitmaps != nullptr)
        if (ZkTransferBitmap* record = c.bitmaps->Get(r.Passive)) {
            passive_ = std::make_unique<ZkBitmap>();
            passive_->CreateBitmap(*record, interface_, true);
        }
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        ZkText* t = Text();
        if (t == nullptr) return;
        if (cp1252::EqualNoCase(name, "ALIGNMENT"))
            t->Alignement = 0;  // whatever the value: the caption keeps its record's alignment
        else if (cp1252::EqualNoCase(name, "FONT") && !value.empty())
            t->TFont = value;
        else if (cp1252::EqualNoCase(name, "STYLE")) {
            // An unknown name gives -1, which is not stored, so the caption keeps the style it
            // had.
            if (const int32_t s = StyleNumber(value); s >= 0) t->style = s;
        } else if (cp1252::EqualNoCase(name, "FontSize")) {
            if (auto size = WholeNumber(value)) t->TSize = *size;
        } else if (cp1252::EqualNoCase(name, "ForeColor") && !value.empty())
            t->TColor = ZkToolBox2::RGBHexen(value);
    });
    entries_.clear();
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

void ZkTextListBox::LoadGraphics(ZkSourceMaster* sourcemaster) {
    if (invisible_) invisible_->LoadGraphics(sourcemaster, false);
    if (passive_) passive_->LoadGraphics(sourcemaster, false);
}

// Draws at most one picture, the one for the present state; a state without a picture draws
// nothing.
void ZkTextListBox::Paint() {
    if (canvas_ == nullptr) return;
    if (BStatus == kPassive && passive_) passive_->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
    if (BStatus == kInvisible && invisible_) invisible_->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
}

void ZkTextListBox::UnloadAll() {
    entries_.clear();
    // Goes over the addresses of the two members so that reset() empties the members themselves;
    // afterwards Text() returns null.
    for (auto* b : {&invisible_, &passive_})
        if (*b) {
            (*b)->UnloadAll();
            b->reset();
        }
    ReleaseCommon();
}

// ---------------------------------------------------------------- the list members

void ZkTextListBox::ShowPosition(int32_t position) {
    // Stored even when it names no entry: GetTopIndex then returns it as given, GetTopelement
    // returns an empty text, and the caption stays. Position 3 of 5 shows entries_[2].
    position_ = position;
    if (ZkText* t = Text(); t != nullptr && position >= 1 && position <= GetElementNumber())
        t->TText = entries_[size_t(position - 1)];
    Paint();
}

int32_t ZkTextListBox::FillListByTextfile(const std::string& textfilepath) {
    // Emptied before reading, so a file that cannot be read leaves an empty list and returns 0,
    // the same as a file without entries.
    entries_.clear();
    const auto items = ReadListTextFile(textfilepath);
    if (items) entries_ = *items;
    ShowPosition(1);
    return items ? int32_t(items->size()) : 0;
}

int32_t ZkTextListBox::FillListByScanDir(const std::string& DirToScan, bool /*CutExtension*/,
                                         const std::string& /*Filter*/) {
    entries_ = ScanFolderFiles(DirToScan);
    ShowPosition(1);
    return GetElementNumber();
}

// Neither moves the position nor paints: on a new element the position stays 0 and the entry
// appears only after a positioning call.
int32_t ZkTextListBox::AddToList(const std::string& entry) {
    entries_.push_back(entry);
    return GetElementNumber();
}

// Returns the index removed, or -1 for one outside the list. Position and caption stay: with A, B,
// C at position 2, removing 1 leaves B on show while GetTopelement returns C.
int32_t ZkTextListBox::RemoveFromList(int32_t listindex) {
    if (listindex < 1 || listindex > GetElementNumber()) return -1;
    entries_.erase(entries_.begin() + (listindex - 1));
    return listindex;
}

int32_t ZkTextListBox::ResetList() {
    entries_.clear();
    // Cleared directly, because ShowPosition leaves the caption alone when the list is empty. The
    // position is kept.
    if (ZkText* t = Text()) t->TText.clear();
    Paint();
    return 0;
}

int32_t ZkTextListBox::SetTopElement(int32_t Index) {
    ShowPosition(Index);
    return 0;
}

int32_t ZkTextListBox::SetTopElementUp(int32_t step) {
    const int64_t n = GetElementNumber();
    // Also keeps the division below from dividing by zero.
    if (n == 0) return 0;
    // Computed in 64 bits so that an extreme step cannot overflow.
    int64_t p = int64_t(position_) - step;
    // Wraps round to the end: with 5 entries, position 2 and step 3 give -1, and adding (1 / 5 +
    // 1) * 5 = 5 leads to 4. A result of exactly 0 becomes 5, the last entry.
    if (p <= 0) p += ((-p) / n + 1) * n;
    ShowPosition(int32_t(p));
    return 0;
}

int32_t ZkTextListBox::SetTopElementDown(int32_t step) {
    const int64_t n = GetElementNumber();
    if (n == 0) return 0;
    int64_t p = int64_t(position_) - step;
    if (p > n) p -= ((p - 1) / n) * n;
    ShowPosition(int32_t(p));
    return 0;
}

std::string ZkTextListBox::GetTopelement() { return GetElement(position_); }

// An index outside 1 to the number of entries gives an empty text, which looks the same as an
// empty entry.
std::string ZkTextListBox::GetElement(int32_t Index) {
    return Index >= 1 && Index <= GetElementNumber() ? entries_[size_t(Index - 1)] : std::string{};
}

void ZkTextListBox::SetTEAlignment(const std::string& v, bool Refresh) {
    ZkText* t = Text();
    if (t == nullptr) return;
    // A text that is no number leaves the alignment as it is, but the repaint still follows.
    if (auto n = WholeNumber(v)) t->Alignement = *n;
    if (Refresh) RefreshElement();
}
void ZkTextListBox::SetTEFont(const std::string& v, bool Refresh) {
    ZkText* t = Text();
    if (t == nullptr) return;
    t->TFont = v;
    if (Refresh) RefreshElement();
}
// Takes the style as a number in text form, as GetTEStyle returns it, whereas the record's STYLE
// is a name looked up by StyleNumber.
void ZkTextListBox::SetTEStyle(const std::string& v, bool Refresh) {
    ZkText* t = Text();
    if (t == nullptr) return;
    if (auto n = WholeNumber(v)) t->style = *n;
    if (Refresh) RefreshElement();
}
void ZkTextListBox::SetTEFontSize(int32_t v, bool Refresh) {
    ZkText* t = Text();
    if (t == nullptr) return;
    t->TSize = v;
    if (Refresh) RefreshElement();
}
void ZkTextListBox::SetTEForeColor(const std::string& v, bool Refresh) {
    ZkText* t = Text();
    if (t == nullptr) return;
    // Unlike the record's ForeColor, an empty text is not skipped here.
    t->TColor = ZkToolBox2::RGBHexen(v);
    if (Refresh) RefreshElement();
}
std::string ZkTextListBox::GetTEAlignment() { return Text() ? std::to_string(Text()->Alignement) : std::string{}; }
std::string ZkTextListBox::GetTEFont() { return Text() ? Text()->TFont : std::string{}; }
std::string ZkTextListBox::GetTEStyle() { return Text() ? std::to_string(Text()->style) : std::string{}; }
int32_t ZkTextListBox::GetTEFontSize() { return Text() ? Text()->TSize : 0; }
std::string ZkTextListBox::GetTEForeColor() { return Text() ? Text()->TColor : std::string{}; }
// Reads the caption and not the list, so after a removal or an invalid position it can differ from
// GetTopelement.
std::string ZkTextListBox::Shown() { return Text() ? Text()->TText : std::string{}; }

}  // namespace kv::skin
