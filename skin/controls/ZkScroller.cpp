/*
 * Turns a skin record into a slider that holds its setting twice, as a head position in pixels
 * along the track and as a value, and converts between the two. CreateElement has to run first,
 * because it sets the head's limits, the surfaces and the pop-up flag that SetLeinwand and Paint
 * depend on. Jumps and drags meet in MovePointerTo, which derives the value from the new position;
 * values set from outside enter through ApplyValue, which moves the head instead. BStatus selects
 * what is drawn and decides whether a press in the scene can hit.
 */
#include "skin/controls/ZkScroller.h"

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ListElementCommon.h"
#include "skin/controls/ValueText.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

namespace {
// Only the word TRUE, in upper or lower case, switches a special on; "1" or "yes" counts as false.
bool IsTrue(const std::string& v) { return cp1252::EqualNoCase(v, "TRUE"); }
}  // namespace

// The pop-up window goes with its scene window, which may outlive the layer's
// use here; only UnloadAll destroys it itself.
ZkScroller::~ZkScroller() = default;

std::unique_ptr<ZkBitmap> ZkScroller::MakeSurface(const std::string& name) {
    return CreateBitmapObject(bitmaps_, name, interface_);
}

bool ZkScroller::Horizontal() const { return cp1252::EqualNoCase(Orientation, "horizontal"); }
bool ZkScroller::Vertical() const { return cp1252::EqualNoCase(Orientation, "vertical"); }

// ---------------------------------------------------------------- creation

void ZkScroller::CreateElement(ZkElementContext& c) {
    TakeValueContext(c);
    bitmaps_ = c.bitmaps;
    // Without a record only the value context and the bitmap index are taken, so the head's
    // limits, the surfaces and the specials keep their earlier state.
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);
    TakeValueFields(r);
    PointerMed = r.PointerMed;
    ScrollerDirection = r.Direction;
    LowerCurve = r.LowerCurve;
    UpperCurve = r.UpperCurve;
    ScrollerMBMDefaultPhase = r.Defaultphase;
    ScrollerHeadMinSize = r.ScrollerHeadMinSize;

    background_ = MakeSurface(r.ScrollerBackground);
    passive_ = MakeSurface(r.Passive);
    invisible_ = MakeSurface(r.Invisible);
    head_ = MakeSurface(r.ScrollerHead);
    // These surfaces are loaded and unloaded with the others, but neither paint method draws them.
    // The list holds no null entries, so later loops use its items unchecked.
    for (const std::string* p : {&r.ScrollerCornerLT, &r.ScrollerCornerRB, &r.ScrollerHeadLT, &r.ScrollerHeadRB,
                                 &r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR, &r.ResizePattern_AR,
                                 &r.ResizePattern_SCROLLHEAD, &r.ResizePattern_SCROLLBG})
        if (auto b = MakeSurface(*p)) unused_.push_back(std::move(b));

    BStatus = StateNameToNumber(r.State);
    TakeStartValue(r);

    // Pointerposition is the head's middle measured from the element's left or top edge, so half a
    // head is kept free at both ends. A track 200 wide with a head 20 wide gives limits of 10 and
    // 190.
    if (Horizontal()) {
        Pointermin = Pointerwith / 2;
        Pointermax = BWidth - Pointerwith / 2;
    } else if (Vertical()) {
        Pointermin = Pointerheight / 2;
        Pointermax = BHeight - Pointerheight / 2;
    }
    if (Horizontal() || Vertical()) {
        // The start value has to be taken before this, as the head is placed from it. The clamp
        // then keeps a start value outside the range from putting the head off the track.
        ValueToPointer();
        Pointerposition = std::max(std::min(Pointerposition, Pointermax), Pointermin);
    }
    // Cleared before the specials are read, since a "jumpstep" special may set it. Zero has its
    // own meaning in CheckHit.
    JumpStep = 0;

    const int32_t sceneIndex = interface_ ? interface_->GetSceneIndex(scene) : 0;
    ForEachShortcut(r, [&](const std::string& name, const std::string& key) {
        AddShortCut(name, key);
        // The shortcut is kept on the element and also registered with the interface under this
        // scene and element index.
        if (interface_ != nullptr) interface_->SetShorcut(sceneIndex, elementIndex_, name, key);
    });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        if (cp1252::EqualNoCase(name, "MASTER")) {
            SetMaster(value);
        } else if (cp1252::EqualNoCase(name, "jumpstep")) {
            if (auto v = ParseControlValue(value)) JumpStep = *v;
        } else if (cp1252::EqualNoCase(name, "SCROLLERHEAD_PR")) {
            headPR_ = MakeSurface(value);
        } else if (cp1252::EqualNoCase(name, "SCROLLERBACKGROUND_PR")) {
            backgroundPR_ = MakeSurface(value);
        } else if (cp1252::EqualNoCase(name, "SCROLLERBACKGROUND_A")) {
            backgroundA_ = MakeSurface(value);
        } else if (cp1252::EqualNoCase(name, "SCROLLERHEAD_A")) {
            headA_ = MakeSurface(value);
        } else if (cp1252::EqualNoCase(name, "MOUSEWHEEL")) {
            if (IsTrue(value)) MousewheelEvents = true;
        } else if (cp1252::EqualNoCase(name, "MouseInVisible")) {
            if (IsTrue(value)) MouseInVisible = true;
        } else if (cp1252::EqualNoCase(name, "permanent")) {
            if (IsTrue(value)) permanentPopup_ = true;
        }
    });
    // A zero range has no pixels per unit: jumps then move nothing.
    if (Range() != 0) {
        // The scale JumpToMouse uses to turn JumpStep into pixels. With a width of 200, a head of
        // 20 and a range of 100 it is 1.8.
        if (Horizontal()) pixelsPerUnit_ = (BWidth - Pointerwith) / Range();
        if (Vertical()) pixelsPerUnit_ = (BHeight - Pointerheight) / Range();
    }
    if (cp1252::ContainsNoCase(BSubTyp, "popup")) {
        PopUpScroller = true;
        popupOriginX_ = BLeft;
        popupOriginY_ = BTop;
    }
}

void ZkScroller::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    // The pop-up flag comes from the record's subtype, so the window is created here only if
    // CreateElement ran before. Otherwise PaintPopup creates it at the first paint.
    if (PopUpScroller) EnsurePopup();
}

// The pop-up window: a hidden child of the scene window at the element's
// rectangle. It takes the presses on it itself and hands them to the engine
// as the slider's own, so the scene below never sees them.
void ZkScroller::EnsurePopup() {
    // May be called repeatedly: an existing window is kept, and without a scene window there is no
    // parent or layer to create one with.
    if (canvas_ == nullptr || popup_) return;
    popupLayer_ = &canvas_->Layer();
    popup_ = std::make_unique<forms::PopUpScrollForm>(*popupLayer_, ListElementCommon::ListFonts(interface_));
    popup_->SetFocusOnClick(false);
    popup_->Create(canvas_->hwnd(), BLeft, BTop, BWidth, BHeight);
    // The handlers hold a plain pointer to this slider, which owns the window. Moving the slider
    // to another address would leave them pointing at the old one.
    popup_->OnSceneMouseDown = [this](int32_t button, int32_t shift, int32_t x, int32_t y) {
        PopupPress(button, shift, x, y);
    };
    popup_->OnSceneMouseUp = [this](int32_t button, int32_t shift, int32_t x, int32_t y) {
        PopupRelease(button, shift, x, y);
    };
}

window::WindowId ZkScroller::PopupId() const { return popup_ ? popup_->Window() : window::kNoWindow; }

bool ZkScroller::PopupShown() const {
    return popupLayer_ && PopupId() != window::kNoWindow && popupLayer_->IsVisible(PopupId());
}

// The engine drags the slider from here on without a hit test: a press on
// the head keeps the point it took the head by, a press on the track brings
// the head under the pointer.
void ZkScroller::PopupPress(int32_t button, int32_t shift, int32_t x, int32_t y) {
    if (OnHead(x, y))
        SetGrabOffset(x, y);
    else
        ScrollerHeadOffset = 0;
    // The scene and element index name this slider as the target. The grab offset has to be set
    // before this call, because the drag that follows subtracts it.
    if (services_) services_->ElementMouse(true, button, shift, x, y, scene, elementIndex_);
}

void ZkScroller::PopupRelease(int32_t button, int32_t shift, int32_t x, int32_t y) {
    if (services_) services_->ElementMouse(false, button, shift, x, y, scene, elementIndex_);
}

void ZkScroller::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (ZkBitmap* b : {passive_.get(), invisible_.get(), background_.get(), head_.get(), backgroundPR_.get(),
                        backgroundA_.get(), headPR_.get(), headA_.get()})
        if (b) b->LoadGraphics(sourcemaster, false);
    for (auto& b : unused_) b->LoadGraphics(sourcemaster, false);
}

// ---------------------------------------------------------------- geometry and values

int32_t ZkScroller::TrackPos(int32_t x, int32_t y) const { return Horizontal() ? x - BLeft : y - BTop; }

// Both conversions need a range and a track: without either the head and the
// value stay as they are.
void ZkScroller::PointerToValue() {
    const double R = Range();
    const int32_t L = TrackLength();
    if (R == 0 || L == 0) return;
    const double perUnit = double(L) / R;
    // Inverse of ValueToPointer. With limits 10 and 190, a range of 100 and a minimum of 0,
    // position 100 gives (100 - 10) / 1.8 = 50. A vertical slider counts from Pointermax, so its
    // smallest value lies at the bottom.
    if (Horizontal())
        SetStartWert((Pointerposition - Pointermin) / perUnit + ScrollerMin);
    else
        SetStartWert((Pointermax - Pointerposition) / perUnit + ScrollerMin);
}

void ZkScroller::ValueToPointer() {
    const double R = Range();
    if (R == 0 || !(Horizontal() || Vertical())) return;
    const double L = TrackLength();
    if (Horizontal())
        Pointerposition = Pointermin + RoundHalfEven((value_ - ScrollerMin) * L / R);
    else
        Pointerposition = RoundHalfEven(Pointermax - (L / R) * (value_ - ScrollerMin));
}

// Takes a pointer position along the track, subtracts the grab offset and stops at the limits. The
// result is true only if the head moved, which callers use to avoid needless painting and reports.
bool ZkScroller::MovePointerTo(int32_t t) {
    if (!(Horizontal() || Vertical())) return false;
    const int32_t o = ScrollerHeadOffset;
    int32_t target = t - o;
    // Compared in 64 bits so that limit plus offset can't overflow. With a minimum of 10 and an
    // offset of 4, a pointer at 12 is below 14 and the head stops at 10.
    if (int64_t(t) <= int64_t(Pointermin) + o)
        target = Pointermin;
    else if (int64_t(t) >= int64_t(Pointermax) + o)
        target = Pointermax;
    if (target == Pointerposition) return false;
    Pointerposition = target;
    PointerToValue();
    return true;
}

void ZkScroller::ApplyValue(double v, bool silent, bool force, bool paintHidden) {
    // An unchanged value skips the update unless forced. A hidden slider still takes the new value
    // and head position, but paints here only if forced or told to paint hidden.
    if (force || v != value_) {
        SetStartWert(v);
        ValueToPointer();
        if (force || paintHidden || BStatus != kInvisible) Paint();
    }
    // Runs even if the value didn't change: a loud set always toggles the state and reports
    // through PushMe.
    if (!silent) PushMe();
}

// ---------------------------------------------------------------- mouse

bool ZkScroller::OnHead(int32_t x, int32_t y) const {
    // The bounds are exclusive. With BLeft 0, position 100 and a head 20 wide, x from 91 to 109
    // hits. Dividing by 2.0 keeps the half pixel of an odd head size.
    if (Horizontal())
        return BTop < y && y < BTop + BHeight && BLeft + Pointerposition - Pointerwith / 2.0 < x &&
               x < BLeft + Pointerposition + Pointerwith / 2.0;
    return BLeft < x && x < BLeft + BWidth && BTop + Pointerposition - Pointerheight / 2.0 < y &&
           y < BTop + Pointerposition + Pointerheight / 2.0;
}

void ZkScroller::SetGrabOffset(int32_t x, int32_t y) {
    // The distance from the head's middle to the pointer. Taken at 105 with the head at 100 it is
    // 5, so a pointer at 125 later puts the head at 120 and the head doesn't leap at the start of
    // a drag.
    ScrollerHeadOffset = Horizontal() ? x - BLeft - Pointerposition : y - BTop - Pointerposition;
}

bool ZkScroller::CheckHit(int32_t x, int32_t y, bool wholeRect, bool down) {
    const bool jump = cp1252::EqualNoCase(Sliderbehave, "jump");
    // Jump behaviour without a step makes the whole rectangle take the press. This path leaves the
    // grab offset as it was.
    if (jump && JumpStep == 0) wholeRect = true;
    const bool inside = BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
    // Done before the hit test below, which then sees the moved head. A press on the track
    // therefore counts as a hit only if the jump brought the head under the pointer.
    if (jump && JumpStep != 0 && down && inside && BStatus != kInvisible) {
        if (OnHead(x, y))
            SetGrabOffset(x, y);
        else
            JumpToMouse(x, y);
    }
    if (wholeRect) return inside && BStatus != kInvisible;
    const bool hit = OnHead(x, y) && BStatus != kInvisible;
    if (hit) SetGrabOffset(x, y);
    return hit;
}

void ZkScroller::JumpToMouse(int32_t x, int32_t y) {
    int32_t t = TrackPos(x, y);
    ScrollerHeadOffset = 0;
    // A reversed range gives a negative scale; the step is a distance.
    const double stepPixels = std::abs(JumpStep * pixelsPerUnit_);
    // The cap keeps the conversion to a whole number in range for a huge step.
    const int32_t step = stepPixels < 1e9 ? RoundHalfEven(stepPixels) : 1000000000;
    // The head goes toward the pointer by at most one step and never past it. At 1.8 pixels per
    // unit a JumpStep of 10 is 18 pixels: from 100, a press at 150 moves to 118 and a press at 110
    // stops at 110.
    if (t > Pointerposition)
        t = int32_t(std::min<int64_t>(t, int64_t(Pointerposition) + step));
    else if (t < Pointerposition)
        t = int32_t(std::max<int64_t>(t, int64_t(Pointerposition) - step));
    if (t != Pointerposition && MovePointerTo(t)) Paint();
    // Reported even if the head was already there or at its limit.
    ReportValue();
}

// A pop-up slider hears the mouse through its own window only: hidden, a
// press where it would lie belongs to whatever the scene shows there.
bool ZkScroller::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) {
    return !PopUpScroller && CheckHit(mausx, mausy, true, false);
}

bool ZkScroller::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    // CheckHit can already have jumped and reported the value when this returns false, so false
    // doesn't mean that nothing changed.
    if (PopUpScroller || !CheckHit(mausx, mausy, false, true)) return false;
    PushMe();
    return true;
}

bool ZkScroller::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) {
    const bool hit = CheckHit(mausx, mausy, false, false);
    // The pressed look ends wherever the button is let go, so this doesn't depend on the hit
    // result.
    if (BStatus != kPassive) {
        BStatus = kPassive;
        Paint();
    }
    return hit;
}

// A hidden slider stays hidden when the host sets it loudly; only the
// visibility call shows it again.
void ZkScroller::PushMe(bool) {
    // Active turns passive and any other visible state, rollover included, turns active. A press
    // thus lights the slider and MausUpCheck puts it back.
    if (BStatus != kInvisible) BStatus = BStatus == kActive ? kPassive : kActive;
    Paint();
    ReportValue();
    PushMaster();
}

void ZkScroller::DoScrollControl(int32_t mausx, int32_t mausy) {
    // Called over and over during a drag, so a pointer that moved the head nowhere must end here
    // or the same value would be reported on each pass.
    if (!MovePointerTo(TrackPos(mausx, mausy))) return;
    Paint();
    // A bound object gets the event in place of the host's report. The values go in a fixed order
    // with the slider's value last.
    if (sendToTarget_ && sendTarget_ != nullptr) {
        std::vector<ZkValue> values{BFunctionName, BFunctionValue, BName, elementIndex_, value_};
        sendTarget_->UniversalObjectBefehl("ScrollerChanged", values);
    } else {
        ReportValue();
    }
}

// ---------------------------------------------------------------- state

void ZkScroller::SetElementState(int32_t& State, bool, bool) {
    BStatus = State;
    Paint();
}

void ZkScroller::SetElementVisible(bool visiblestate) {
    // Tested first, so a subtype holding both "invisible" and "popup" changes its state here and
    // leaves its window alone. Sliders of neither kind ignore the call.
    if (cp1252::ContainsNoCase(BSubTyp, "invisible")) {
        if (visiblestate && BStatus == kInvisible) {
            BStatus = kPassive;
            Paint();
        } else if (!visiblestate && BStatus != kInvisible) {
            BStatus = kInvisible;
            Paint();
        }
    } else if (PopUpScroller && popup_) {
        popup_->Show(visiblestate);
        if (visiblestate) Paint();
    }
}

// ---------------------------------------------------------------- painting

void ZkScroller::Paint() {
    if (PopUpScroller) {
        PaintPopup();
        return;
    }
    const Canvas canvas = Canvas::Of(canvas_);
    if (!canvas) return;
    // Has to come before the "scroller" test, since that word is also contained in "mbmscroller".
    if (cp1252::ContainsNoCase(BSubTyp, "mbmscroller")) {
        if (ZkBitmap* b = BStatus == kInvisible ? invisible_.get() : passive_.get())
            b->Paint(canvas, *this, 0, 0, true);
        return;
    }
    if (!cp1252::ContainsNoCase(BSubTyp, "scroller")) return;
    if (BStatus == kInvisible) {
        if (invisible_) invisible_->Paint(canvas, *this, 0, 0, true);
        return;
    }
    // A state without its own surface falls back to the plain one, separately for track and head.
    ZkBitmap* track = BStatus == kPassiveRollover && backgroundPR_ ? backgroundPR_.get()
                      : BStatus == kActive && backgroundA_         ? backgroundA_.get()
                                                                   : background_.get();
    ZkBitmap* head = BStatus == kPassiveRollover && headPR_ ? headPR_.get()
                     : BStatus == kActive && headA_         ? headA_.get()
                                                            : head_.get();
    if (track) track->Paint(canvas, *this, 0, 0, true);
    if (head) {
        // Converts the head's middle to its left or top edge: position 100 with a head 20 wide
        // draws from 90.
        if (Horizontal())
            head->PaintScrollhead(canvas, *this, RoundHalfEven(Pointerposition - Pointerwith / 2.0), 0);
        else
            head->PaintScrollhead(canvas, *this, 0, RoundHalfEven(Pointerposition - Pointerheight / 2.0));
    }
}

// The pop-up window's client area holds the element's rectangle; the state
// variants of track and head are not used there.
void ZkScroller::PaintPopup() {
    EnsurePopup();
    if (popupLayer_ == nullptr || PopupId() == window::kNoWindow) return;
    const Canvas canvas{popupLayer_, PopupId(), false};
    if (cp1252::ContainsNoCase(BSubTyp, "mbmscroller")) {
        // The negative offsets take the element's scene position out again, as the window's own
        // origin is its top left corner.
        if (ZkBitmap* b = BStatus == kInvisible ? invisible_.get() : passive_.get())
            b->Paint(canvas, *this, -BLeft, -BTop, true);
        return;
    }
    if (BStatus == kInvisible) {
        if (invisible_) invisible_->Paint(canvas, *this, -BLeft, -BTop, true);
        return;
    }
    if (background_) background_->Paint(canvas, *this, -BLeft, -BTop, true);
    if (head_) {
        if (Horizontal())
            head_->PaintScrollhead(canvas, *this, RoundHalfEven((Pointerposition - BLeft) - Pointerwith / 2.0), -BTop);
        else
            head_->PaintScrollhead(canvas, *this, -BLeft,
                                   RoundHalfEven((Pointerposition - BTop) - Pointerheight / 2.0));
    }
}

// ---------------------------------------------------------------- pop-up mode and wheel

void ZkScroller::PopScroller(int32_t xStart, int32_t yStart) {
    // Kept so that PopdownScroller and HidePopUpScroller can put the cursor back where it was.
    popCursorX_ = xStart;
    popCursorY_ = yStart;
    // The cursor goes onto the head's middle: the drag takes it from there.
    ScrollerHeadOffset = 0;
    if (services_) {
        const auto [ox, oy] = services_->SceneOrigin(scene);
        // Element coordinates plus the scene's origin give the cursor position: BTop 50, head at
        // 100 and an origin of 200 put it at 350. Across the track it goes to the middle.
        if (Vertical())
            services_->SetCursorPos(RoundHalfEven(BWidth / 2.0 + BLeft + ox), BTop + Pointerposition + oy);
        else
            services_->SetCursorPos(BLeft + Pointerposition + ox, RoundHalfEven(BHeight / 2.0 + BTop + oy));
    }
    if (PopUpScroller && popup_) {
        popup_->Show(true);
        Paint();
    }
}

void ZkScroller::PopdownScroller() {
    if (services_) services_->SetCursorPos(popCursorX_, popCursorY_);
    if (PopUpScroller && popup_) popup_->Show(false);
}

void ZkScroller::ShowPopUpScrollerAtPos(int32_t left, int32_t top, bool stay, bool poscursor) {
    SetCurPos = poscursor;
    letVisible = stay;
    if (!(PopUpScroller && popup_)) return;
    // Moves only the window. BLeft, BTop and the stored origin stay, so GetPopUpPosition still
    // returns the earlier place.
    popup_->SetRect(gfx2d::Rect::FromSize(left, top, BWidth, BHeight));
    popup_->Show(true);
    Paint();
}

void ZkScroller::HidePopUpScroller() {
    if (!PopUpScroller) return;
    // The cursor goes back only if the last ShowPopUpScrollerAtPos asked for it, whereas
    // PopdownScroller does so without that condition.
    if (SetCurPos && services_) services_->SetCursorPos(popCursorX_, popCursorY_);
    if (popup_) popup_->Show(false);
}

void ZkScroller::SetPopUpPosition(int32_t pleft, int32_t pTop) {
    // The element's rectangle moves for every slider; the stored origin and the window follow only
    // for a pop-up one.
    BLeft = pleft;
    BTop = pTop;
    BRight = BLeft + BWidth;
    BBottom = BTop + BHeight;
    if (!PopUpScroller) return;
    popupOriginX_ = pleft;
    popupOriginY_ = pTop;
    if (popup_) popup_->SetPopUpPosition(BLeft, BTop, BWidth, BHeight);
}

void ZkScroller::GetPopUpPosition(int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
    // For other sliders the caller's variables are left untouched, so they need values beforehand.
    if (!PopUpScroller) return;
    left = popupOriginX_;
    top = popupOriginY_;
    width = BWidth;
    height = BHeight;
}

void ZkScroller::ActivateMouseWheel() {
    if (services_) services_->HookMouseWheel(canvas_);
}

// ---------------------------------------------------------------- unloading

void ZkScroller::UnloadAll() {
    ReleaseValueControl();
    // The window goes before the layer pointer is cleared, and its handlers go with it, so no
    // press can reach the slider afterwards.
    popup_.reset();
    popupLayer_ = nullptr;
    sendTarget_ = nullptr;
    sendToTarget_ = false;
    // Each surface is unloaded before it is destroyed. The null test and the reset make a second
    // call harmless for these surfaces.
    for (auto* b : {&passive_, &invisible_, &background_, &head_, &backgroundPR_, &backgroundA_, &headPR_, &headA_})
        if (*b) {
            (*b)->UnloadAll();
            b->reset();
        }
    for (auto& b : unused_) b->UnloadAll();
    unused_.clear();
}

}  // namespace kv::skin
