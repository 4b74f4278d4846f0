/*
 * Runs a box with one picture per state, a caption and a list that folds out in a window of its
 * own. A press goes through MausDownCheck to PushMe, which switches the state and paints the start
 * button's part; that paint then opens or closes the list according to the state reached. Clicks,
 * keys and slider moves come back through UniversalObjectBefehl, and CloseAndReport hides the
 * list, makes the selected row the caption and sends the event to the host. The list exists only
 * once a canvas is known, so the methods that use it check for null.
 */
#include "skin/controls/ZkComboBox.h"

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "kv/xml/cp1252.h"
#include "platform/window/KeyCodes.h"
#include "skin/controls/ControlServices.h"
#include "skin/controls/ValueText.h"
#include "skin/controls/ZkScroller.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

// How long a rollover picture takes to fade once the pointer has left, in milliseconds.
constexpr int32_t kFadeMs = 240;

// Doubles are cut towards zero while texts are rounded, so 2.7 gives 2 and "2.7" gives 3. Whatever
// holds no number gives 0.
int32_t IntValue(const ZkValue& v) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) return std::isfinite(*d) ? int32_t(std::clamp(*d, -1e9, 1e9)) : 0;
    if (const std::string* s = std::get_if<std::string>(&v)) {
        const auto n = ParseControlValue(*s);
        return n && std::abs(*n) < 1e9 ? RoundHalfEven(*n) : 0;
    }
    return 0;
}

// A value the sender left out.
bool Missing(const std::vector<ZkValue>& values, size_t i) {
    return i >= values.size() || std::holds_alternative<std::monostate>(values[i]);
}

}  // namespace

// ---------------------------------------------------------------- the engine's services

void EngineComboServices::UniversalEvent(const std::string& name, std::vector<ZkValue>& values) {
    if (interface_) interface_->SendUniversalereignis(name, values);
}

void EngineComboServices::FocusBackground() {
    if (interface_) interface_->SetFocusTo(0);
}

window::WindowId EngineComboServices::BackgroundWindow() {
    return interface_ ? interface_->GetsceneHwnd({}) : window::kNoWindow;
}

// Without an interface object lengths stay unscaled.
int32_t EngineComboServices::Scale(int32_t value) { return interface_ ? interface_->CalcKoord(value) : value; }

int32_t EngineComboServices::SceneIndex(const std::string& scene) {
    return interface_ ? interface_->GetSceneIndex(scene) : 0;
}

// ---------------------------------------------------------------- creation

ZkComboBox::ZkComboBox() = default;
ZkComboBox::~ZkComboBox() = default;

const char* ZkComboBox::StoredStateName(int32_t state) const {
    return state == kActive ? "active" : ListElementCommon::StoredStateName(state);
}

// The order matters: TakeCommon provides interface_, which the services and the pictures use, and
// the specials must be read before SetLeinwand builds the list from them. Services set beforehand
// are kept. Without a record the method ends early, with neither pictures nor rectangles.
void ZkComboBox::CreateElement(ZkElementContext& c) {
    TakeCommon(c);
    if (combo_ == nullptr) {
        ownCombo_ = std::make_unique<EngineComboServices>(interface_);
        combo_ = ownCombo_.get();
    }
    openLists_ = c.listcollection;
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    surfaces_[kActive] = CreateBitmapObject(c.bitmaps, r.Active, interface_);
    surfaces_[kInvisible] = CreateBitmapObject(c.bitmaps, r.Invisible, interface_);
    surfaces_[kActiveRollover] = CreateBitmapObject(c.bitmaps, r.ActiveRollover, interface_);
    surfaces_[kPassive] = CreateBitmapObject(c.bitmaps, r.Passive, interface_);
    surfaces_[kPassiveRollover] = CreateBitmapObject(c.bitmaps, r.PassiveRollover, interface_);

    // Ties the name of a special to the rectangle member it fills, so that all twelve share one
    // parsing path.
    struct Field {
        const char* name;
        int32_t* to;
    };
    const Field fields[] = {
        {"TextFieldLeft", &textField_.left},
        {"TextFieldTop", &textField_.top},
        {"TextFieldWidth", &textField_.width},
        {"TextFieldHeight", &textField_.height},
        {"StartButtonLeft", &startButton_.left},
        {"StartButtonTop", &startButton_.top},
        {"StartButtonWidth", &startButton_.width},
        {"StartButtonHeight", &startButton_.height},
        {"ListLeft", &list_.left},
        {"ListTop", &list_.top},
        {"ListWidth", &list_.width},
        {"ListHeight", &list_.height},
    };
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        // Set even when the value is no number, so that a special naming a rectangle is not
        // offered to the text settings as well.
        bool rect = false;
        for (const Field& f : fields)
            if (cp1252::EqualNoCase(name, f.name)) {
                rect = true;
                // "12,5" is parsed as 12.5, rounded to the even 12 and then scaled.
                const auto n = ParseControlValue(value);
                // A value that is no number leaves the field at 0.
                if (n && std::abs(*n) < 1e6) *f.to = combo_->Scale(RoundHalfEven(*n));
            }
        if (rect) return;
        if (text_.Take(name, value)) return;
        if (cp1252::EqualNoCase(name, "ListScroller")) listScrollerName_ = value;
    });
    // Runs after the loop, so defaults fill only what no special has set.
    text_.FillDefaults();
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

// The form is built for the first canvas only; a later call changes the canvas that is drawn on
// and keeps the form with its entries.
void ZkComboBox::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    if (F != nullptr && form_ == nullptr) MakeForm();
}

void ZkComboBox::MakeForm() {
    form_ = std::make_unique<ZkListBoxForm>(canvas_->Layer(), ListFonts(interface_));
    text_.WriteTo(*form_);
    form_->FullHeight = true;
    // The slider may have been set before there was a form; its flag was kept for this moment.
    form_->SendEventsToParent = sendEventsToParent_;
    // The list lies at the list rectangle, whatever the element's size.
    form_->CreateElement(*this, interface_, ListFormServices(), elementIndex_, canvas_->hwnd(), list_.left, list_.top,
                         list_.width - BWidth, list_.height - BHeight);
    form_->comboBoxListe = true;
}

// Works before and after the form is made, because the flag is both remembered and written to a
// form that exists. An element that is no ZkScroller is kept for showing and hiding, but gets no
// link back to this box.
void ZkComboBox::SetListScroller(ZkElement* scroller) {
    if (scroller == nullptr) return;
    listScroller_ = scroller;
    if (auto* s = dynamic_cast<ZkScroller*>(scroller)) s->SetSendEventsToObject(this);
    sendEventsToParent_ = true;
    if (form_) form_->SendEventsToParent = true;
}

void ZkComboBox::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (int32_t state : {kActive, kPassive, kActiveRollover, kPassiveRollover, kInvisible})
        if (ZkBitmap* b = Surface(state)) b->LoadGraphics(sourcemaster, false);
}

// ---------------------------------------------------------------- drawing

ZkBitmap* ZkComboBox::Surface(int32_t state) const {
    // The state doubles as the index into surfaces_, so the check keeps a foreign value from
    // reading outside it. Callers must expect null, both for such a state and for one without a
    // picture.
    return state >= kPassive && state <= kInvisible ? surfaces_[state].get() : nullptr;
}

// More than drawing: a call with four real coordinates also opens the list in the active state and
// closes it in the passive one. A -1 in any argument avoids that, and the rollover states do
// neither.
void ZkComboBox::PaintPart(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (canvas_ == nullptr) return;
    const Canvas canvas = Canvas::Of(canvas_);
    ZkBitmap* surface = Surface(BStatus);
    if (left == -1 || top == -1 || width == -1 || height == -1) {
        // The state's picture only: the list neither opens nor closes.
        if (surface) surface->Paint(canvas, *this, 0, 0, false);
        return;
    }
    if (BStatus == kInvisible) {
        if (surface) surface->Paint(canvas, *this, 0, 0, true);
        return;
    }
    // The part is offset by the element on the target and by the picture's place in its bitmap on
    // the source: with BLeft 100 and BMPLeft 300, left 20 copies from 320 to 120.
    if (surface)
        surface->PartialPaint(canvas, BLeft + left, BTop + top, width, height, 0, 0, surface->BMPLeft + left,
                              surface->BMPTop + top, false);
    // Closing takes the same path as a click in the list, so it also reports the selection.
    // BStatus is passive already, so CloseAndReport does not switch the state again.
    if (BStatus == kPassive) {
        std::vector<ZkValue> v{
            ZkValue{elementIndex_},       ZkValue{0},    ZkValue{0}, ZkValue{0}, ZkValue{0}, ZkValue{scene},
            ZkValue{SceneIndexOf(scene)}, ZkValue{BName}};
        UniversalObjectBefehl("Zuklappen", v);
    } else if (BStatus == kActive) {
        OpenList();
    }
}

void ZkComboBox::PaintSilent(int32_t& State) {
    BStatus = State;
    Paint();
}

// Uses the passive picture in whatever state the box is; without one nothing is drawn.
void ZkComboBox::PaintTextField() {
    ZkBitmap* passive = Surface(kPassive);
    if (canvas_ == nullptr || passive == nullptr) return;
    passive->PartialPaint(Canvas::Of(canvas_), BLeft + textField_.left, BTop + textField_.top, textField_.width,
                          textField_.height, 0, 0, passive->BMPLeft + textField_.left, passive->BMPTop + textField_.top,
                          true);
}

// The text goes onto the pictures of all four visible states, so the caption survives a change of
// state. An empty colour is passed on as it is, without conversion.
void ZkComboBox::SetText(std::string& text, std::string Textcolor, std::string /*Buttonstate*/) {
    if (!Textcolor.empty()) Textcolor = ZkToolBox2::RGBHexen(Textcolor);
    for (int32_t state : {kPassive, kPassiveRollover, kActive, kActiveRollover})
        if (ZkBitmap* b = Surface(state)) b->SetText(text, Textcolor);
    caption_ = text;
    PaintTextField();
}

// ---------------------------------------------------------------- the list

void ZkComboBox::OpenList() {
    // Without a list or a canvas the box stays closed, although its state may already be active.
    forms::ListBox* list = List();
    if (list == nullptr || canvas_ == nullptr) return;
    window::WindowLayer& layer = canvas_->Layer();
    // Over the same place of the screen, on the background window, so that
    // the scene window does not clip the list.
    gfx2d::Rect place =
        gfx2d::Rect::FromSize(BLeft + list_.left, BTop + list_.top, list->GetRect().Width(), list->GetRect().Height());
    const window::WindowId background = combo_ ? combo_->BackgroundWindow() : window::kNoWindow;
    if (background != window::kNoWindow && layer.Exists(background)) {
        // Both windows are measured on the screen, and their difference shifts the place: left 30
        // in a scene window at 400 over a background at 100 becomes 330.
        const gfx2d::Rect scene = layer.ScreenRect(canvas_->hwnd()), back = layer.ScreenRect(background);
        place = gfx2d::Rect::FromSize(place.left + scene.left - back.left, place.top + scene.top - back.top,
                                      place.Width(), place.Height());
        list->SetParent(background);
    }
    // Set after the change of parent, because the shifted coordinates are relative to the
    // background window. Without a background the list keeps its parent and the unshifted place.
    list->SetRect(place);
    list->Show(true);
    // The focus is needed for keys to reach the list.
    layer.SetFocus(list->Window());
    open_ = true;
    if (!listScrollerName_.empty()) ShowScroller();
    // Entered here and taken out in CloseAndReport or UnloadAll, so the collection names this
    // element only while its list is open.
    if (openLists_) openLists_->Add(elementIndex_);
}

// The sensitive area runs from the left of the text field to the right of the start button, but
// its height is the button's alone. The edges are excluded: BLeft 100, a field at 5 and a button
// at 80 with width 20 accept x from 106 to 199. The sums are 64-bit so that large coordinates
// cannot overflow.
bool ZkComboBox::CheckMausInside(int32_t x, int32_t y) const {
    if (buttonlocked || BStatus == kInvisible) return false;
    const int64_t left = int64_t(BLeft) + textField_.left;
    const int64_t right = int64_t(BLeft) + startButton_.left + startButton_.width;
    const int64_t top = int64_t(BTop) + startButton_.top, bottom = top + startButton_.height;
    return x > left && x < right && y > top && y < bottom;
}

bool ZkComboBox::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) {
    return CheckMausInside(mausx, mausy);
}

bool ZkComboBox::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    if (!CheckMausInside(mausx, mausy)) return false;
    // A press only toggles the list; the element's own command is not sent, as DoCalls is false.
    PushMe(false);
    return true;
}

bool ZkComboBox::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) { return CheckMausInside(mausx, mausy); }

// Toggles between active and passive, with a rollover counted as its base state. The switch needs
// a picture for the new state; without one the state stays.
void ZkComboBox::PushMe(bool DoCalls) {
    if ((BStatus == kActive || BStatus == kActiveRollover) && Surface(kPassive))
        SetState(kPassive);
    else if ((BStatus == kPassive || BStatus == kPassiveRollover) && Surface(kActive))
        SetState(kActive);
    // Must follow the change of state, since this paint reads BStatus to open or close the list.
    PaintPart(startButton_.left, startButton_.top, startButton_.width, startButton_.height);
    if (DoCalls && services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_, {});
}

void ZkComboBox::List_SetListFocus() {
    if (forms::ListBox* list = List(); list != nullptr && list->Window() != window::kNoWindow)
        list->Layer().SetFocus(list->Window());
}

void ZkComboBox::ShowScroller() {
    forms::ListBox* list = List();
    if (list == nullptr || listScroller_ == nullptr) return;
    const int32_t count = list->ListCount(), visible = form_->elementsvisible;
    // When all rows fit there is nothing to scroll, and the slider is not shown.
    if (count <= visible) return;
    const int32_t selected = list->ListIndex();
    if (selected > visible) {
        // The slider is at 1000 for the top of the list. With 30 rows, 10 visible and row 15
        // selected it gets 1000 - 50 * 5 = 750, which ScrollerChanged would turn back into top row
        // 5.
        const double p = 1000.0 - 1000.0 / double(count - visible) * double(selected - visible);
        listScroller_->SetScrollerByPromille(RoundHalfEven(p), true, true);
        // The list keeps the top row it chose to bring the selection into
        // view: a report without a value does not scroll it.
        std::vector<ZkValue> none;
        UniversalObjectBefehl("ScrollerChanged", none);
    }
    listScroller_->ShowPopUpScrollerAtPos(listScroller_->BLeft, listScroller_->BTop, true, false);
}

// Closes the list and sends the host five values: four that name the sender, then the selected
// index. The four come from this element when fromEngine is set, otherwise from the start of
// values.
void ZkComboBox::CloseAndReport(std::vector<ZkValue> values, bool fromEngine) {
    forms::ListBox* list = List();
    // -1 stands for no selection: the caption then stays as it is, while the event is still sent
    // and carries the -1.
    const int32_t index = list ? list->ListIndex() : -1;
    std::string text;
    if (index >= 0 && list) text = xml::Utf8ToCp1252(list->List(index));
    if (BStatus == kActive || BStatus == kActiveRollover) {
        int32_t passive = kPassive;
        SetElementState(passive, true);
    }
    // The focus leaves the list before its window is hidden.
    if (combo_) combo_->FocusBackground();
    if (list) list->Show(false);
    open_ = false;
    if (!listScrollerName_.empty() && listScroller_) listScroller_->HidePopUpScroller();
    if (openLists_) openLists_->Remove(elementIndex_);
    if (index >= 0) SetText(text, {});
    std::vector<ZkValue> event;
    if (fromEngine)
        event = {ZkValue{elementIndex_}, ZkValue{scene}, ZkValue{SceneIndexOf(scene)}, ZkValue{BName}};
    else
        event.assign(values.begin(), values.begin() + std::ptrdiff_t(std::min<size_t>(values.size(), 4)));
    // Pads a short list from the sender, so that the index stays the fifth value.
    event.resize(4);
    event.emplace_back(std::in_place_type<int32_t>, index);
    if (combo_) combo_->UniversalEvent("COMBOBOXEVENT", event);
}

// The entrance for reports from the list window, the slider and the engine, with names compared
// without regard to case. An unknown name does nothing and gives an empty value.
ZkValue ZkComboBox::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    const auto is = [&](const char* name) { return cp1252::EqualNoCase(FunctionName, name); };
    if (is("ScrollerChanged")) {
        forms::ListBox* list = List();
        // Without a value the list keeps its top row.
        if (list == nullptr || Missing(values, 4)) return {};
        const int32_t count = list->ListCount(), visible = form_->elementsvisible;
        if (count <= visible) {
            list->SetTopIndex(0);
            return {};
        }
        double value = 0;
        // A double is used as it is, because IntValue would cut off its fraction before the row is
        // worked out.
        if (const double* d = std::get_if<double>(&values[4]))
            value = *d;
        else
            value = IntValue(values[4]);
        if (!std::isfinite(value)) return {};
        // 1000 is the top of the list, 0 the last top row; the list keeps
        // the top row inside itself.
        const double step = 1000.0 / double(count - visible);
        const double top = std::clamp(std::nearbyint((1000.0 - value) / step), 0.0, double(count - visible));
        list->SetTopIndex(int32_t(top));
    } else if (is("ListClick") || is("ListDblClick") || is("Zuklappen")) {
        // The sender's first four values are passed on in the closing event.
        CloseAndReport(values, false);
    } else if (is("ListKeyUp")) {
        if (combo_) combo_->UniversalEvent("ListKeyUp", values);
    } else if (is("CloseList")) {
        CloseAndReport(values, true);
    } else if (is("ListKeyDown")) {
        // Return accepts the selection and closes the list like a click; other keys go to the
        // host, and the list stays open.
        if (!Missing(values, 1) && IntValue(values[1]) == window::vk::kReturn)
            CloseAndReport(values, false);
        else if (combo_)
            combo_->UniversalEvent("ListKeyDown", values);
    } else if (is("ListMouseUp") || is("ListMouseMove")) {
        if (combo_) combo_->UniversalEvent(FunctionName, values);
    } else if (is("OLEDragDrop")) {
        return ListElementCommon::UniversalObjectBefehl(FunctionName, values);
    }
    return {};
}

// ---------------------------------------------------------------- state

void ZkComboBox::SetElementVisible(bool visiblestate) {
    // Only a subtype that names the invisible state takes visibility calls.
    if (!cp1252::ContainsNoCase(BSubTyp, "Invisible")) return;
    // A box shown again is passive, whatever state it had before it was hidden. A call that
    // changes nothing does not repaint.
    if (visiblestate && BStatus == kInvisible) {
        SetState(kPassive);
        Paint();
    } else if (!visiblestate && BStatus != kInvisible) {
        SetState(kInvisible);
        Paint();
    }
}

// Puts the box into the rollover of its present state and starts the clock that DoFadeControl
// reads. In the active rollover only the clock starts again.
void ZkComboBox::StartFade() {
    int32_t state = BStatus;
    if (BStatus == kPassive || BStatus == kPassiveRollover) {
        state = kPassiveRollover;
        SetElementState(state, true);
    } else if (BStatus == kActive) {
        state = kActiveRollover;
        SetElementState(state, true);
    }
    if (canvas_) BFadestarttime = int32_t(canvas_->Layer().NowMs());
}

// One step of the fade; true means that it has to be called again, false that the fade is over.
// While the pointer is inside, the start time moves along, so fading begins only when it leaves.
bool ZkComboBox::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    const uint32_t now = canvas_ ? canvas_->Layer().NowMs() : 0;
    if (CheckMausInside(actualMouseX, actualMouseY)) {
        BFadestarttime = int32_t(now);
        return true;
    }
    // The difference is taken unsigned, so it stays right when the millisecond counter wraps. 60
    // ms of 240 give n 250 and t 0.25.
    const int32_t n = RoundHalfEven(double(now - uint32_t(BFadestarttime)) / kFadeMs * 1000.0);
    const float t = float(n) / 1000.0f;
    if (t > 1) {
        // The rollover falls back to its base state; a state changed in the meantime is left
        // alone.
        int32_t state = BStatus == kPassiveRollover ? kPassive : BStatus == kActiveRollover ? kActive : BStatus;
        if (state != BStatus) SetElementState(state, true);
        return false;
    }
    if (BStatus != kPassiveRollover && BStatus != kActiveRollover) return true;
    // Phases count down as time passes: with 8 phases, t 0.25 gives 7 and t 1 gives 1.
    const int32_t phase = int32_t((1.0f - t) * float(Phases)) + 1;
    if (phase < 1) {
        ActualPhase = 1;
        return true;
    }
    // At n 0 the formula would give Phases + 1, one more than there are, so phase 1 is drawn
    // instead.
    ActualPhase = n == 0 ? 1 : phase;
    Paint();
    return true;
}

void ZkComboBox::UnloadAll() {
    // An open list is closed without a report and leaves the open lists, so
    // the engine never asks a released element to close it.
    if (forms::ListBox* list = List()) list->Show(false);
    // Comes before openLists_ is dropped further down, as the entry could not be removed
    // afterwards.
    if (openLists_) openLists_->Remove(elementIndex_);
    open_ = false;
    if (form_) form_->UnloadAll();
    form_.reset();
    for (std::unique_ptr<ZkBitmap>& b : surfaces_)
        if (b) {
            b->UnloadAll();
            b.reset();
        }
    // When the engine takes its elements down the slider may have gone
    // already: it is told only while the engine still holds it (without an
    // engine its owner keeps it).
    if (listScroller_) {
        ZkAppMaster2* engine = interface_ ? interface_->AppMaster() : nullptr;
        if (engine == nullptr || engine->GetElement(listScrollerName_) == listScroller_)
            if (auto* s = dynamic_cast<ZkScroller*>(listScroller_)) s->SetSendEventsToObject(nullptr);
        listScroller_ = nullptr;
    }
    openLists_ = nullptr;
    fadeColl_ = nullptr;
    // Cleared before ownCombo_ is freed, since it may point to that object. Services given from
    // outside are let go here as well.
    combo_ = nullptr;
    ownCombo_.reset();
    ReleaseCommon();
}

// ---------------------------------------------------------------- the list members

int32_t ZkComboBox::AddToList(const std::string& entry) {
    // The list window holds UTF-8 while the host's texts are Windows-1252, so entries are
    // converted on the way in. The result is the new number of rows, or 0 without a list.
    forms::ListBox* list = List();
    if (list == nullptr) return 0;
    list->AddItem(xml::Cp1252ToUtf8(entry));
    return list->ListCount();
}

// An index outside the list is ignored; the result is 0 in either case, so it tells nothing about
// success.
int32_t ZkComboBox::RemoveFromList(int32_t listindex) {
    forms::ListBox* list = List();
    if (list == nullptr || listindex < 0 || listindex >= list->ListCount()) return 0;
    list->RemoveItem(listindex);
    return 0;
}

// Without a list this gives 0, the same as for a selected first row; with a list and no selection
// it is -1.
int32_t ZkComboBox::GetSelectedIndex() { return List() ? List()->ListIndex() : 0; }

int32_t ZkComboBox::SetSelectedElement(int32_t Index) {
    // -1 passes the check too and stands for no selection; other indices outside the list are
    // ignored.
    if (form_ && List() && Index >= -1 && Index < List()->ListCount()) form_->SetSelectedIndex(Index, true);
    return 0;
}

int32_t ZkComboBox::SetSelectedElementSilent(int32_t Index) {
    if (form_ && List() && Index >= -1 && Index < List()->ListCount()) form_->SetSelectedIndex(Index, false);
    return 0;
}

int32_t ZkComboBox::GetElementsVisible() { return form_ ? form_->elementsvisible : 0; }

int32_t ZkComboBox::SetTopElement(int32_t Index) {
    forms::ListBox* list = List();
    return list && Index == list->TopIndex() ? -1 : 0;
}

// 0 may mean the first row or that there is no list yet.
int32_t ZkComboBox::GetTopIndex() { return List() ? List()->TopIndex() : 0; }

// Converts back to Windows-1252, the reverse of AddToList. The index is handed to the list
// unchecked.
std::string ZkComboBox::GetElement(int32_t Index) {
    forms::ListBox* list = List();
    return list ? xml::Utf8ToCp1252(list->List(Index)) : std::string{};
}

int32_t ZkComboBox::GetElementNumber() { return List() ? List()->ListCount() : 0; }

std::string ZkComboBox::GetItemText(int32_t /*Index*/) {
    forms::ListBox* list = List();
    return list ? xml::Utf8ToCp1252(list->List(list->ListIndex())) : std::string{};
}

}  // namespace kv::skin
