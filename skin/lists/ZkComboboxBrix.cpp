/*
 * Runs a drop-down element made of a text field, a start button and a list form, each placed by
 * its own specials. A press on the start button reaches PushMe, which flips the state and calls
 * PaintPart; that shows the list for the active state, or sends "Zuklappen" to the element itself
 * for the passive one. Picks in the list arrive in UniversalObjectBefehl, which closes through
 * CloseWith, puts the row's text in the field and reports to the host. Open lists are noted by
 * element index in a collection shared through openLists_. StartFade and DoFadeControl run the
 * rollover on the layer's clock.
 */
#include "skin/lists/ZkComboboxBrix.h"

#include <charconv>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ElementServices.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {
// A rollover fades back over this long once the mouse left the start button.
constexpr double kFadeMs = 240.0;

// Accepts decimals and leading spaces, and rounds the result: "12.4" gives 12. Anything left over
// after the number, even a trailing space, makes the whole text read as 0.
int32_t Whole(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    while (begin != text.data() + text.size() && *begin == ' ') ++begin;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return RoundHalfEven(v);
}

std::string TextOf(const ZkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}
// A double is cut towards zero, so 7.9 gives 7; kinds other than int32_t and double give 0.
int32_t IntOf(const ZkValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<int32_t>(*d);
    return 0;
}
// Keeps the low 16 bits as a signed number, so 65535 becomes -1.
int32_t ShortOf(const ZkValue& v) { return static_cast<int16_t>(static_cast<uint16_t>(IntOf(v) & 0xFFFF)); }
double RealOf(const ZkValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    return IntOf(v);
}
}  // namespace

// Does the whole setup itself without calling ZkBrix::CreateElement. Without a record it stops
// after the context and the header flags, leaving no form, which the row methods allow for.
void ZkComboboxBrix::CreateElement(ZkElementContext& c) {
    TakeContext(c);
    openLists_ = c.listcollection;
    UseStandardHeader = true;
    NoHeader = true;
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    TakeRecord(r);
    const std::string* names[kSurfaceCount] = {&r.Passive, &r.PassiveRollover, &r.Active, &r.ActiveRollover,
                                               &r.Invisible};
    for (std::size_t i = 0; i < kSurfaceCount; ++i) surfaces_[i] = CreateBitmapObject(c.bitmaps, *names[i], interface_);
    TakeStoredState(r.State);
    // A local copy in record order, so the loop below can match each name against the box fields.
    // If a box name occurs twice, the later value stands.
    std::vector<std::pair<std::string, std::string>> specials;
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        specials.emplace_back(name, value);
    });
    BrixServices* services = Services();
    const std::string folder = services->PictureFolder();
    for (const auto& special : specials) {
        const std::string& name = special.first;
        const std::string& value = special.second;
        const auto is = [&name](const char* key) { return cp1252::EqualNoCase(name, key); };
        // Plain concatenation, so the folder has to bring its own separator.
        if (is("BGPICTURE")) BGPicPath = folder + value;
        Box* box = nullptr;
        const char* field = nullptr;
        // Tries the twelve names made from three prefixes and four fields: "StartButtonLeft", in
        // any case, selects start_ and its left. The values are taken as they stand, without
        // Scale.
        for (auto [prefix, b] :
             {std::pair{"TextField", &text_}, std::pair{"StartButton", &start_}, std::pair{"List", &list_}})
            for (const char* f : {"Left", "Top", "Width", "Height"})
                if (is((std::string(prefix) + f).c_str())) box = b, field = f;
        // Specials that name no box field, BGPICTURE among them, need nothing more here.
        if (box == nullptr) continue;
        const int32_t v = Whole(value);
        if (std::string(field) == "Left") box->left = v;
        if (std::string(field) == "Top") box->top = v;
        if (std::string(field) == "Width") box->width = v;
        if (std::string(field) == "Height") box->height = v;
    }
    listForm_ = std::make_unique<BrixListForm>(Library());
    listForm_->Form_Load();
    // One untitled column as wide as the element, in font 1.
    listForm_->InitColumn("", BWidth, 1, "", 0, 0, 0, 0, 0);
    // No picture folder is set on this reader, because only the fonts and icons of the result are
    // used, and the icon paths are put together afresh below.
    SpecialsReader reader;
    reader.value = [this](const std::string& key) { return GetSpecialValue(key); };
    reader.scale = [services](int32_t v) { return services->Scale(v); };
    const ListSpecials read = ReadListSpecials(reader);
    // Entry 0 is the empty record and is not handed to the form.
    for (std::size_t i = 1; i < read.fonts.size(); ++i) {
        const ZkListViewFont& f = read.fonts[i];
        listForm_->InitFont(f.fontname, f.fontRed, f.fontGreen, f.fontBlue, f.fontBold, f.fontItalic, f.FontHeight,
                            f.fontWidth);
    }
    // Icon paths follow the picture folder without a separator of their own.
    for (std::size_t i = 1; i < read.icons.size(); ++i)
        listForm_->InitIcon(read.icons[i].iconName, folder + GetSpecialValue("ICONPATH" + std::to_string(i)),
                            read.icons[i].iconType);
    if (c.canvas != nullptr) {
        canvas_ = c.canvas;
        // The list box is passed as offsets from the element, and its size as the difference from
        // the element's size: a list 150 wide on an element 120 wide passes 30. PaintPart later
        // sets the full rectangle.
        listForm_->CreateElement(*this, services, elementIndex_, canvas_->Layer(), canvas_->hwnd(), list_.left,
                                 list_.top, list_.width - BWidth, list_.height - BHeight);
    }
}

// Without a canvas there is no clock, and the time reads as 0.
uint32_t ZkComboboxBrix::Now() { return canvas_ != nullptr ? canvas_->Layer().NowMs() : 0; }

// The state of the drop-down lives in the shared collection, not in the element; without a
// collection the list counts as closed.
bool ZkComboboxBrix::Open() const { return openLists_ != nullptr && openLists_->Has(elementIndex_); }

void ZkComboboxBrix::Register(bool open) {
    if (openLists_ == nullptr) return;
    if (open)
        openLists_->Add(elementIndex_);
    else
        openLists_->Remove(elementIndex_);
}

// The button's box is relative to the element and its edges are excluded: with BLeft 10,
// start_.left 80 and a width of 20, x hits from 91 to 109. A locked or invisible element is never
// hit.
bool ZkComboboxBrix::StartButtonHit(int32_t x, int32_t y) const {
    if (buttonlocked || BStatus == kInvisible) return false;
    const int32_t l = BLeft + start_.left, t = BTop + start_.top;
    return l < x && x < l + start_.width && t < y && y < t + start_.height;
}

bool ZkComboboxBrix::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) {
    // Just the start button takes the mouse; the text field beside it does not react.
    return StartButtonHit(mausx, mausy);
}

bool ZkComboboxBrix::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    const bool hit = StartButtonHit(mausx, mausy);
    // No command is sent for a press, unlike in ZkBrix. The host learns of the choice from the
    // "ListMouseDown" event when the list closes.
    if (hit) PushMe(false);
    return hit;
}

bool ZkComboboxBrix::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) { return StartButtonHit(mausx, mausy); }

// Sets the new state first, because PaintPart reads BStatus to decide whether to open or close the
// list. As in the base class, a state without a surface is not entered.
void ZkComboboxBrix::PushMe(bool DoCalls) {
    if (BStatus != kActive && BStatus != kActiveRollover) {
        if ((BStatus == kPassive || BStatus == kPassiveRollover) && surfaces_[kActiveSurface]) SetState(kActive);
    } else if (surfaces_[kPassiveSurface]) {
        SetState(kPassive);
    }
    PaintPart(start_.left, start_.top, start_.width, start_.height);
    if (DoCalls) Services()->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

// Draws one part of the element, given relative to its corner, and also carries out what the state
// means for the list. A -1 in any argument asks for the whole surface instead and leaves the
// list's visibility alone.
void ZkComboboxBrix::PaintPart(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (canvas_ == nullptr) return;
    window::WindowLayer& layer = canvas_->Layer();
    // The form is placed once, on the first call that finds its window, and listPlaced_ skips this
    // afterwards.
    if (!listPlaced_ && listForm_ && layer.Exists(listForm_->Window())) {
        const window::WindowId form = listForm_->Window();
        if (layer.Parent(form) != canvas_->hwnd()) layer.SetParent(form, canvas_->hwnd());
        layer.SetRect(form, gfx2d::Rect::FromSize(BLeft + list_.left, BTop + list_.top, list_.width, list_.height));
        layer.Raise(form);
        listPlaced_ = true;
    }
    const auto state = static_cast<std::size_t>(BStatus);
    // A negative or too large state yields no surface, so nothing is drawn for it.
    ZkBitmap* surface = state < kSurfaceCount ? surfaces_[state].get() : nullptr;
    const Canvas canvas = Canvas::Of(canvas_);
    if (left == -1 || top == -1 || width == -1 || height == -1) {
        if (surface != nullptr) surface->Paint(canvas, *this, 0, 0, false);
        return;
    }
    // Returns before the open and close branches, so an invisible element neither shows nor closes
    // its list here.
    if (BStatus == kInvisible) {
        if (surface != nullptr) surface->Paint(canvas, *this, 0, 0, true);
        return;
    }
    if (surface != nullptr)
        surface->PartialPaint(canvas, BLeft + left, BTop + top, width, height, 0, 0, left, top, false);
    if (BStatus == kPassive) {
        // Builds the eight values of a mouse event with button, shift and position at zero, since
        // Report reads that layout. CloseWith changes the state only from kActive, so arriving
        // here as kPassive does not lead back into another paint.
        std::vector<ZkValue> v{elementIndex_, 0, 0, 0.0, 0.0, scene, Services()->SceneIndex(scene), BName};
        UniversalObjectBefehl("Zuklappen", v);
    } else if (BStatus == kActive) {
        // Showing and registering go together, as hiding and unregistering do in CloseWith, so
        // that Open() matches what is on the screen.
        if (listForm_) listForm_->Zeigen(true);
        Register(true);
    }
}

void ZkComboboxBrix::PaintSilent(int32_t& State) {
    SetState(State);
    Paint();
}

// Acts only on elements whose sub type contains "Invisible". Showing always leads to the passive
// state, so an element hidden while active comes back passive.
void ZkComboboxBrix::SetElementVisible(bool visiblestate) {
    if (!cp1252::ContainsNoCase(BSubTyp, "Invisible")) return;
    if (BStatus == kInvisible && visiblestate) {
        SetState(kPassive);
        Paint();
    } else if (!visiblestate && BStatus != kInvisible) {
        SetState(kInvisible);
        Paint();
    }
}

// Moves to the matching rollover state and starts the clock. A passive rollover is set and painted
// again even when unchanged, while an active rollover just has its clock restarted.
void ZkComboboxBrix::StartFade() {
    int32_t next = BStatus;
    if (BStatus == kPassive || BStatus == kPassiveRollover) next = kPassiveRollover;
    if (BStatus == kActive) next = kActiveRollover;
    if (next != BStatus || BStatus == kPassiveRollover) SetElementState(next, true);
    BFadestarttime = static_cast<int32_t>(Now());
}

// Meant to be called repeatedly while a rollover lasts: true means the fade goes on, false that it
// has ended. As long as the mouse is over the button the clock restarts, so the fade begins only
// once it leaves.
bool ZkComboboxBrix::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    if (StartButtonHit(actualMouseX, actualMouseY)) {
        BFadestarttime = static_cast<int32_t>(Now());
        return true;
    }
    // Milliseconds of the layer's clock wrap at 32 bits; the difference does too.
    const uint32_t elapsed = Now() - static_cast<uint32_t>(BFadestarttime);
    // Progress in thousandths of the fade: 120 ms elapsed gives 500 and so t = 0.5. At exactly 240
    // ms t is 1.0 and still counts as running; 241 ms gives 1004 and ends it.
    const int32_t tMs = RoundHalfEven(double(elapsed) / kFadeMs * 1000.0);
    const float t = static_cast<float>(tMs) / 1000.0f;
    if (t > 1.0f) {
        // Ends on the plain state below the rollover, forced so that the last fade picture is
        // painted over.
        if (BStatus == kPassiveRollover) {
            int32_t s = kPassive;
            SetElementState(s, true);
        } else if (BStatus == kActiveRollover) {
            int32_t s = kActive;
            SetElementState(s, true);
        }
        return false;
    }
    if (BStatus == kPassiveRollover || BStatus == kActiveRollover) {
        // The phase falls as time passes: with 8 phases, t = 0.5 gives 5 and t = 1.0 gives 1.
        ActualPhase = static_cast<int32_t>((1.0f - t) * static_cast<float>(Phases)) + 1;
        if (ActualPhase < 1) {
            ActualPhase = 1;
        } else {
            // At t = 0 the formula gives Phases + 1, one past the range, so phase 1 is used
            // instead.
            if (tMs == 0) ActualPhase = 1;
            Paint();
        }
    }
    return true;
}

// Sets the text on the four visible states' surfaces, so it stays the same when the state changes.
// Only the text field is redrawn, and from the passive surface whatever BStatus is. An empty
// colour is passed on as it is, without conversion.
void ZkComboboxBrix::SetText(std::string& text, std::string Textcolor, std::string) {
    if (!Textcolor.empty()) Textcolor = ZkToolBox2::RGBHexen(Textcolor);
    for (const std::size_t i : {kPassiveSurface, kPassiveRolloverSurface, kActiveSurface, kActiveRolloverSurface})
        if (surfaces_[i]) surfaces_[i]->SetText(text, Textcolor);
    if (canvas_ != nullptr && surfaces_[kPassiveSurface])
        surfaces_[kPassiveSurface]->PartialPaint(Canvas::Of(canvas_), BLeft + text_.left, BTop + text_.top, text_.width,
                                                 text_.height, 0, 0, text_.left, text_.top, true);
}

// Closes the list and, for a row of 0 or more, shows that row's first text in the field; -1 closes
// without touching the text. The caption is fetched before the form is hidden, and the text is set
// last, after any repaint for the new state.
void ZkComboboxBrix::CloseWith(int32_t row) {
    std::string caption;
    if (row >= 0) caption = GetItemTextAt(row, 0);
    if (BStatus == kActive) {
        int32_t s = kPassive;
        SetElementState(s, true);
    }
    if (listForm_) listForm_->Zeigen(false);
    Register(false);
    if (row >= 0) SetText(caption);
}

// Gives the eight values of a mouse event their fixed types and, if asked, adds the row as a ninth
// before sending them to the host.
void ZkComboboxBrix::Report(const std::string& name, const std::vector<ZkValue>& v, bool withRow, int32_t row) {
    std::vector<ZkValue> out{IntOf(ValueAt(v, 0)),  ShortOf(ValueAt(v, 1)), ShortOf(ValueAt(v, 2)),
                             RealOf(ValueAt(v, 3)), RealOf(ValueAt(v, 4)),  TextOf(ValueAt(v, 5)),
                             IntOf(ValueAt(v, 6)),  TextOf(ValueAt(v, 7))};
    if (withRow) out.emplace_back(row);
    Services()->Event(name, out);
}

// Receives the list's input and the element's own "Zuklappen". Where a row is picked, the list is
// closed before the host is told, so a host that reads the text field in its handler already finds
// the new text.
ZkValue ZkComboboxBrix::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& v) {
    const auto is = [&FunctionName](const char* name) { return cp1252::EqualNoCase(FunctionName, name); };
    if (is("ListKeyUp")) {
        std::vector<ZkValue> out{IntOf(ValueAt(v, 0)),  ShortOf(ValueAt(v, 1)), ShortOf(ValueAt(v, 2)),
                                 TextOf(ValueAt(v, 3)), IntOf(ValueAt(v, 4)),   TextOf(ValueAt(v, 5))};
        Services()->Event("ListKeyUp", out);
    } else if (is("CloseList")) {
        const int32_t row = GetSelectedItem();
        // Unlike the picks below, this closes even with nothing selected; any negative row is
        // passed as -1, which keeps the old text.
        CloseWith(row < 0 ? -1 : row);
    } else if (is("ListKeyDown")) {
        // Key code 13 picks the selected row, while other keys go to the host as key events. In
        // the reported press the key's values 3 to 5 move to positions 5 to 7, making room for the
        // two coordinates.
        if (ShortOf(ValueAt(v, 1)) == 13) {
            const int32_t row = GetSelectedItem();
            if (row >= 0) CloseWith(row);
            // A key has no button or place: the pick is reported as a press
            // with button 0 at the element's corner.
            Report("ListMouseDown",
                   {ValueAt(v, 0), 0, ValueAt(v, 2), 0.0, 0.0, ValueAt(v, 3), ValueAt(v, 4), ValueAt(v, 5)}, true, row);
        } else {
            std::vector<ZkValue> out{IntOf(ValueAt(v, 0)),  ShortOf(ValueAt(v, 1)), ShortOf(ValueAt(v, 2)),
                                     TextOf(ValueAt(v, 3)), IntOf(ValueAt(v, 4)),   TextOf(ValueAt(v, 5))};
            Services()->Event("ListKeyDown", out);
        }
    } else if (is("ListMouseUp")) {
        Report("ListMouseUp", v, false, 0);
    } else if (is("ListMouseMove")) {
        Report("ListMouseMove", v, false, 0);
    } else if (is("ListMouseDown")) {
        // A press uses the row last clicked, not the selection. With a negative row the list stays
        // open, and the host still gets the event with that number.
        const int32_t row = LastClickedItem();
        if (row >= 0) CloseWith(row);
        Report("ListMouseDown", v, true, row);
    } else if (is("Zuklappen")) {
        // Sent by PaintPart when the element has turned passive. No row was clicked, so the
        // selected one is taken, and the host hears of it as an ordinary "ListMouseDown".
        const int32_t row = GetSelectedItem();
        if (row >= 0) CloseWith(row);
        Report("ListMouseDown", v, true, row);
    } else if (is("OLEDragDrop")) {
        // Same rule as in ZkBrix: nothing is passed on while drops are off, and otherwise at most
        // six values are.
        if (!dragDrop_) return {};
        std::vector<ZkValue> out(v.begin(), v.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(v.size()), 6));
        Services()->DragDrop("OLEDragDrop", out);
    }
    return {};
}

void ZkComboboxBrix::UnloadAll() {
    // Only this element's drop-down goes: the lists of the other elements
    // stay with them.
    Register(false);
    // Cleared only after Register(false), which does nothing once the pointer is null and would
    // leave this element's entry in the shared collection. The base class then takes down the form
    // and the surfaces.
    openLists_ = nullptr;
    ZkBrix::UnloadAll();
}

// ---- rows

void ZkComboboxBrix::AddListEntry(int32_t Index, const std::string& text, int32_t iconIndex, int32_t Fontindex) {
    // This and the other row methods do nothing without a form, which is the case before
    // CreateElement and after UnloadAll.
    if (listForm_) listForm_->InsertListItem(Index, text, iconIndex, Fontindex);
}
void ZkComboboxBrix::SetItemText(int32_t Index, int32_t subindex, const std::string& text) {
    if (listForm_) listForm_->SetListItemText(Index, subindex, text);
}
std::string ZkComboboxBrix::GetItemTextAt(int32_t Index, int32_t subindex) {
    return listForm_ ? listForm_->GetListItemText(Index, subindex) : std::string{};
}
void ZkComboboxBrix::DeleteItem(int32_t Index) {
    if (listForm_) listForm_->DeleteListItem(Index);
}
void ZkComboboxBrix::SelectItem(int32_t Index) {
    if (listForm_) listForm_->SelectListItem(Index);
}
// Gives -1 without a form, so the row >= 0 tests in UniversalObjectBefehl fail and no text is
// taken from a missing list.
int32_t ZkComboboxBrix::GetSelectedItem() { return listForm_ ? listForm_->GetSelectedListItem() : -1; }
int32_t ZkComboboxBrix::LastClickedItem() { return listForm_ ? listForm_->LastClickedListItem() : -1; }
void ZkComboboxBrix::SetItemFont(int32_t Index, int32_t Font) {
    if (listForm_) listForm_->SetListItemFont(Index, Font);
}
void ZkComboboxBrix::SetItemColor(int32_t Index, int32_t Red, int32_t Green, int32_t Blue) {
    if (listForm_) listForm_->SetListItemColor(Index, Red, Green, Blue);
}

}  // namespace kv::skin
