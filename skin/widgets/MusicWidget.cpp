/*
 * Turns a skin record into a working widget and answers mouse, fade and state calls by the forms
 * chosen at construction. CreateElement has to run first, since it takes the references, pictures,
 * start state and tables the other calls read. A press goes through MausDownCheck and IsInside to
 * PushMe, while StartFade and DoFadeControl move BStatus into and out of the rollover states
 * through SetElementState, which also paints. UnloadAll drops the pictures, tables and borrowed
 * pointers, after which commands and drops are no longer passed on.
 */
#include "skin/widgets/MusicWidget.h"

#include <algorithm>
#include <cstddef>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

MusicWidgetForms FormsOf(MusicWidgetKind kind) {
    using F = MusicWidgetForms;
    using enum MusicWidgetKind;
    constexpr uint8_t kAllStates = F::kActive | F::kInvisible | F::kActiveRollover | F::kPassive | F::kPassiveRollover;
    constexpr uint8_t kNoInvisible = F::kActive | F::kActiveRollover | F::kPassive | F::kPassiveRollover;
    // The cases below name only what differs from the defaults, so DrumMatrix, which sets its
    // pictures alone, keeps the inside test, form A, fades, states and drop forwarding.
    F f;
    switch (kind) {
        case DrumMatrix:
            f.pictures = kNoInvisible;
            break;
        case DrumTrack:
        case Trackwindow:
            f.down = F::Down::B;
            f.push = F::Push::B;
            f.fades = f.states = false;
            f.pictures = kAllStates;
            f.fadeBitmap = kind == DrumTrack ? F::FadeBitmap::FromRolloverNames : F::FadeBitmap::None;
            f.startState = true;
            break;
        case EQ:
            // With no picture bit set either, CreateElement makes no state picture for this kind.
            f.load = F::Load::B;
            f.dropForwarding = false;
            break;
        case SamplePool:
            f.down = F::Down::B;
            f.push = F::Push::B;
            f.fades = f.states = false;
            f.pictures = kAllStates;
            f.startState = true;
            break;
        case Taktleiste:
            f.mouse = F::Mouse::Empty;
            f.down = F::Down::Empty;
            f.load = F::Load::B;
            f.dropForwarding = false;
            f.pictures = kNoInvisible;
            f.fadeBitmap = F::FadeBitmap::FromRolloverPictures;
            break;
        case WaveEditor2:
        case WaveGraph:
        case ScratchModul:
            // A press on WaveEditor2 reaches PushMe but finds the empty form there, so the hit is
            // reported and nothing else happens. On WaveGraph the same press toggles the state.
            f.down = kind == ScratchModul ? F::Down::A : F::Down::B;
            f.push = kind == WaveGraph ? F::Push::A : F::Push::Empty;
            f.fades = f.states = kind == WaveGraph;
            f.pictures = F::kPassive;
            break;
        case Taggenerator:
            f.mouse = F::Mouse::Empty;
            f.down = F::Down::Empty;
            f.push = F::Push::Empty;
            f.fades = f.states = false;
            f.pictures = F::kInvisible;
            f.startState = true;
            break;
    }
    return f;
}

MusicWidget::~MusicWidget() = default;

void MusicWidget::CreateElement(ZkElementContext& c) {
    interface_ = c.interfaceobject;
    persistence_ = c.PersistanceMaster;
    toolbox_ = c.toolobject;
    elementIndex_ = c.elementindex;
    // The application's layer comes first and the canvas is the fallback. A new widget that gets
    // neither has no clock, and Now gives 0.
    if (c.appmasterobject != nullptr)
        layer_ = &c.appmasterobject->Layer();
    else if (c.canvas != nullptr)
        layer_ = &c.canvas->Layer();
    // Without a record the references are kept, but no pictures, tables or start state are set.
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);

    auto make = [&](uint8_t bit, const std::string& name) -> std::unique_ptr<ZkBitmap> {
        // A picture whose bit is off stays null even when the record names one, so users of a
        // state picture must allow for null.
        if ((forms_.pictures & bit) == 0) return nullptr;
        return CreateBitmapObject(c.bitmaps, name, interface_);
    };
    active_ = make(MusicWidgetForms::kActive, r.Active);
    invisible_ = make(MusicWidgetForms::kInvisible, r.Invisible);
    activeRollover_ = make(MusicWidgetForms::kActiveRollover, r.ActiveRollover);
    passive_ = make(MusicWidgetForms::kPassive, r.Passive);
    passiveRollover_ = make(MusicWidgetForms::kPassiveRollover, r.PassiveRollover);
    // The fade picture is a bitmap object of its own beside passive_. FromRolloverNames needs only
    // a name in the record, FromRolloverPictures a rollover bitmap that was really made, so this
    // must come after the state pictures.
    bool fade = false;
    if (forms_.fadeBitmap == MusicWidgetForms::FadeBitmap::FromRolloverNames)
        fade = !r.ActiveRollover.empty() || !r.PassiveRollover.empty();
    else if (forms_.fadeBitmap == MusicWidgetForms::FadeBitmap::FromRolloverPictures)
        fade = activeRollover_ != nullptr || passiveRollover_ != nullptr;
    if (fade) fade_ = CreateBitmapObject(c.bitmaps, r.Passive, interface_);
    const std::string* patternNames[4] = {&r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR,
                                          &r.ResizePattern_AR};
    for (size_t i = 0; i < 4; ++i) patterns_[i] = CreateBitmapObject(c.bitmaps, *patternNames[i], interface_);

    // The bare kPassive is a state number, while MusicWidgetForms::kPassive is picture bit 8; the
    // two must not be mixed.
    BStatus = forms_.startState ? ZkAppMaster2::StateNameToNumber(r.State) : kPassive;

    std::string name, value;
    // Entries count from 1, and one that cannot be read is skipped without ending the loop.
    for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i)
        if (r.GetShortcut(i, name, value)) AddShortCut(name, value);
    for (int32_t i = 1; i <= r.GetSpecialNumber(); ++i) {
        if (!r.GetSpecial(i, name, value)) continue;
        // Added first, so TakeSpecial can already look this one up in the table; specials later in
        // the record are not there yet.
        AddSpecial(name, value);
        TakeSpecial(c, name, value);
    }
}

// Both edges are excluded: BLeft 10 with BWidth 20 takes x from 11 to 29, and a width of 0 or 1
// takes no point at all.
bool MusicWidget::IsInside(int32_t x, int32_t y) const {
    // 64-bit sums: a skin may give any size.
    return int64_t(BLeft) < x && int64_t(x) < int64_t(BLeft) + BWidth && int64_t(BTop) < y &&
           int64_t(y) < int64_t(BTop) + BHeight;
}

// Passes on a drop only while ActivateDragDrop has switched drops on. At most six values go along:
// of eight the first six are sent, of four all four. They are copied into a new list, and the
// answer is empty either way.
ZkValue MusicWidget::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (!forms_.dropForwarding || !dropActive_ || interface_ == nullptr ||
        !cp1252::EqualNoCase(FunctionName, "OLEDragDrop"))
        return {};
    // The data object, effect, button, shift, x and y of the drop.
    std::vector<ZkValue> drop(values.begin(),
                              values.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(values.size()), 6));
    interface_->DragDropEvent(FunctionName, drop);
    return {};
}

bool MusicWidget::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) {
    return forms_.mouse == MusicWidgetForms::Mouse::Inside && IsInside(mausx, mausy);
}

bool MusicWidget::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) {
    return forms_.mouse == MusicWidgetForms::Mouse::Inside && IsInside(mausx, mausy);
}

// The hit is the answer whatever PushMe does with it; forms A and B differ only in the push.
bool MusicWidget::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    if (forms_.down == MusicWidgetForms::Down::Empty) return false;
    const bool hit = IsInside(mausx, mausy);
    if (hit && forms_.down == MusicWidgetForms::Down::B) PushMe(true);
    return hit;
}

// Form A leaves rollover as well: ActiveRollover goes to Passive and PassiveRollover to Active.
// Another state stays as it is but is painted all the same. DoCalls matters only to form B, which
// leaves BStatus alone.
void MusicWidget::PushMe(bool DoCalls) {
    switch (forms_.push) {
        case MusicWidgetForms::Push::A:
            if (BStatus == kActive || BStatus == kActiveRollover)
                BStatus = kPassive;
            else if (BStatus == kPassive || BStatus == kPassiveRollover)
                BStatus = kActive;
            Paint();
            break;
        case MusicWidgetForms::Push::B:
            if (DoCalls && interface_ != nullptr)
                interface_->BefehlDown(BFunctionName, BFunctionValue, BName, elementIndex_, "");
            break;
        case MusicWidgetForms::Push::Empty:
            break;
    }
}

uint32_t MusicWidget::Now() const { return layer_ != nullptr ? layer_->NowMs() : 0; }

// A state other than Active or Passive is kept, yet the fade clock restarts, so a widget already
// in rollover gets its full 500 ms again.
void MusicWidget::StartFade() {
    if (!forms_.fades) return;
    int32_t to = BStatus == kActive ? kActiveRollover : (BStatus == kPassive ? kPassiveRollover : -1);
    if (to >= 0) SetElementState(to);
    BFadestarttime = int32_t(Now());
}

// True means the fade still has to be watched. Each call with the pointer inside restarts the
// clock, so the time counts from the last such call.
bool MusicWidget::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    if (!forms_.fades) return false;
    if (IsInside(actualMouseX, actualMouseY)) {
        BFadestarttime = int32_t(Now());
        return true;
    }
    // Moving the start back 1000 ms puts the elapsed time past the 500 ms limit, which ends the
    // fade without a wait.
    if (cp1252::ContainsNoCase(BSubTyp, "NOFADE")) BFadestarttime = int32_t(uint32_t(BFadestarttime) - 1000u);
    // The clock wraps: the time since the fade began is an unsigned difference.
    const double elapsed = double(uint32_t(Now() - uint32_t(BFadestarttime)));
    // 250 ms gives 500; 500 ms gives 0 and still counts as fading; 501 ms gives -2 and ends it.
    const int32_t v = RoundHalfEven((1.0 - elapsed / kFadeBackMs) * 1000.0);
    if (v >= 0) return true;
    // Only a rollover state falls back. A state set meanwhile, by a push for example, is kept.
    int32_t to = BStatus == kPassiveRollover ? kPassive : (BStatus == kActiveRollover ? kActive : -1);
    if (to >= 0) SetElementState(to);
    return false;
}

// Paints even when State equals BStatus; the two flags have no effect here.
void MusicWidget::SetElementState(int32_t& State, bool, bool) {
    if (!forms_.states) return;
    BStatus = State;
    Paint();
}

void MusicWidget::ResetElement() {
    if (!forms_.states || BStatus == kPassive) return;
    int32_t passive = kPassive;
    SetElementState(passive);
}

// Acts only on a widget that is exactly Active; one in ActiveRollover keeps its state.
void MusicWidget::ResetRadioGroup(const std::string& RadioGroupName) {
    if (forms_.states && cp1252::EqualNoCase(RadioGroupName, BRadiogroup) && BStatus == kActive) ResetElement();
}

// Of the state pictures only Passive is loaded here, and the fade picture is not.
void MusicWidget::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (auto& p : patterns_)
        if (p) p->LoadGraphics(sourcemaster, false);
    if (forms_.load == MusicWidgetForms::Load::A && passive_) passive_->LoadGraphics(sourcemaster, PassiveOwnCopy());
}

int32_t MusicWidget::PatternCount() const {
    return int32_t(std::count_if(std::begin(patterns_), std::end(patterns_), [](const auto& p) { return bool(p); }));
}

ZkBitmap* MusicWidget::StatePicture(uint8_t which) const {
    switch (which) {
        case MusicWidgetForms::kActive:
            return active_.get();
        case MusicWidgetForms::kInvisible:
            return invisible_.get();
        case MusicWidgetForms::kActiveRollover:
            return activeRollover_.get();
        case MusicWidgetForms::kPassive:
            return passive_.get();
        case MusicWidgetForms::kPassiveRollover:
            return passiveRollover_.get();
        default:
            return nullptr;
    }
}

void MusicWidget::ClearTables() {
    specials_.Clear();
    shortcuts_.Clear();
}

// Each picture unloads before its object is destroyed, and null ones are skipped, so a repeated
// call finds nothing to unload. layer_ is kept, so Now goes on working.
void MusicWidget::UnloadAll() {
    for (auto* b : {&active_, &invisible_, &activeRollover_, &passive_, &passiveRollover_, &fade_}) {
        if (*b) (*b)->UnloadAll();
        b->reset();
    }
    for (auto& p : patterns_) {
        if (p) p->UnloadAll();
        p.reset();
    }
    interface_ = nullptr;
    persistence_ = nullptr;
    toolbox_ = nullptr;
    canvas_ = nullptr;
    ClearTables();
}

}  // namespace kv::skin
