/*
 * Runs a grip element through five states, with a picture surface for a state only where the
 * record gave one. CreateElement takes the record and builds the surfaces and the optional context
 * menu; LoadGraphics then fills the surfaces, and Paint draws the one that belongs to BStatus.
 * Later state changes go through SetElementState, except in PaintSilent, which stores the state
 * itself. StartFade and DoFadeControl share BFadestarttime to time the rollover states, and
 * UnloadAll drops what CreateElement built.
 */
#include "skin/elements/ZkWindowMover.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

ZkWindowMover::~ZkWindowMover() = default;

void ZkWindowMover::CreateElement(ZkElementContext& c) {
    const ZkTransferbutton* record = TakeContext(c);
    if (record == nullptr) return;
    const ZkTransferbutton& r = *record;
    StateFlags = ParseStateFileName(BSubTyp);
    ActiveElement = true;
    surfaces_ = MakeStateSurfaces(r);
    BStatus = StoredOrRecordState(r.State);
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        // The pair is kept as a special even when it also configures the menu or cannot be read as
        // a coordinate.
        AddSpecial(name, value);
        int32_t n = 0;
        if (cp1252::EqualNoCase(name, "CONTEXTMENU")) {
            hasContextMenu_ = true;
            contextMenuName_ = value;
            contextMenu_ = BuildContextMenu(c, value, this, services_);
        } else if (cp1252::EqualNoCase(name, "ContextStartX") && ReadSkinCoordinate(value, n)) {
            contextSceneX_ = c.appmasterobject ? c.appmasterobject->CalcKoordinate(n) : n;
            // MausDownCheck works from the scene coordinate; the sum with the scene's left edge is
            // only handed out through ContextPointX.
            contextPointX_ = contextSceneX_ + (interface_ ? interface_->GetSceneLeft(scene) : 0);
        } else if (cp1252::EqualNoCase(name, "ContextStartY") && ReadSkinCoordinate(value, n)) {
            contextSceneY_ = c.appmasterobject ? c.appmasterobject->CalcKoordinate(n) : n;
            contextPointY_ = contextSceneY_ + (interface_ ? interface_->GetSceneTop(scene) : 0);
        }
    });
}

void ZkWindowMover::SetRadioGroup(ZkElement* RGroup, int32_t& mindex) { radio_.Join(RGroup, mindex); }

void ZkWindowMover::SetPlayerGroup(ZkElement* Group, int32_t& mindex) { player_.Join(Group, mindex); }

void ZkWindowMover::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (ZkBitmap* b : {surfaces_.active.get(), surfaces_.invisible.get(), surfaces_.activeRollover.get(),
                        surfaces_.passive.get(), surfaces_.passiveRollover.get()})
        if (b != nullptr) b->LoadGraphics(sourcemaster, false);
}

void ZkWindowMover::Paint() {
    // A state without a surface draws nothing, so the canvas keeps what it showed before.
    if (ZkBitmap* b = SurfaceOf(BStatus)) b->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
}

void ZkWindowMover::PaintSilent(int32_t& State) {
    // Unlike SetElementState, this repaints even when the state is unchanged.
    BStatus = State;
    Paint();
}

bool ZkWindowMover::HitTest(int32_t x, int32_t y) const {
    // Both edges are exclusive: with BLeft 10 and BWidth 20 the hits run from 11 to 29.
    return BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
}

bool ZkWindowMover::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t /*Button*/, int32_t /*Shift*/) {
    return HitTest(mausx, mausy);
}

bool ZkWindowMover::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& /*Button*/, int32_t& /*Shift*/,
                                  bool /*itsme*/) {
    // Tested before the hit, so a notouch grip neither starts a drag nor opens its menu.
    if (StateFlags.notouch) return false;
    // The hit starts the engine's scene drag (after a menu has closed); the
    // grip itself changes nothing.
    if (!HitTest(mausx, mausy)) return false;
    if (hasContextMenu_ && contextMenu_) {
        // Without a start point the menu opens where the pointer is.
        gfx2d::Point at{};
        // One missing coordinate is enough to fall back to the pointer, since -1 stands for "none
        // given" in either.
        if (contextSceneX_ < 0 || contextSceneY_ < 0) {
            if (canvas_ != nullptr) at = canvas_->Layer().CursorPos();
        } else {
            at = ContextMenuScreenPoint(canvas_, interface_, scene, contextSceneX_, contextSceneY_);
        }
        // The menu needs its layer before ShowContext; it is handed over on each press because
        // SetLeinwand only stores the canvas.
        if (canvas_ != nullptr) contextMenu_->SetLayer(&canvas_->Layer());
        contextMenu_->ShowContext(at.x, at.y);
    }
    return true;
}

bool ZkWindowMover::MausUpCheck(int32_t& mausx, int32_t& mausy, bool /*itsme*/) { return HitTest(mausx, mausy); }

void ZkWindowMover::SetElementState(int32_t& State, bool Paintforceflag, bool /*fromfade*/) {
    if (!Paintforceflag && State == BStatus) return;
    BStatus = State;
    Paint();
}

void ZkWindowMover::SetElementVisible(bool visiblestate) {
    // Only elements whose state flags include an invisible state can be hidden. Showing goes to
    // passive, so an element hidden while active does not come back active.
    if (!StateFlags.invisible) return;
    int32_t s = BStatus;
    if (visiblestate && BStatus == kInvisible)
        s = kPassive;
    else if (!visiblestate && BStatus != kInvisible)
        s = kInvisible;
    if (s != BStatus) SetElementState(s, true);
}

void ZkWindowMover::StartFade() {
    int32_t s = BStatus;
    if (BStatus == kActive) s = kActiveRollover;
    if (BStatus == kPassive) s = kPassiveRollover;
    if (s != BStatus) SetElementState(s, true);
    // The clock starts after the repaint, and also when the state had no rollover form to change
    // to.
    BFadestarttime = int32_t(services_ ? services_->Now() : 0);
}

bool ZkWindowMover::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    const uint32_t now = services_ ? services_->Now() : 0;
    if (HitTest(actualMouseX, actualMouseY)) {
        BFadestarttime = int32_t(now);
        return true;
    }
    // Moves the start back by 1000 ms, twice the fade time, so the first pass with the pointer
    // outside ends the fade. The subtraction is unsigned because the clock value may wrap.
    if (StateFlags.nofade) BFadestarttime = int32_t(uint32_t(BFadestarttime) - 1000u);
    // Falls from 1000 to 0 over 500 ms: 250 ms elapsed gives 500, 500 ms gives 0 and still counts
    // as fading, 501 ms gives -2 and ends it.
    const int32_t t = RoundHalfEven((1.0 - double(Elapsed(now, BFadestarttime)) / 500.0) * 1000.0);
    if (t >= 0) return true;
    int32_t s = BStatus;
    if (BStatus == kPassiveRollover) s = kPassive;
    if (BStatus == kActiveRollover) s = kActive;
    if (s != BStatus) SetElementState(s, true);
    return false;
}

void ZkWindowMover::SetText(std::string& text, std::string Textcolor, std::string Buttonstate) {
    surfaces_.SetCaption(text, Textcolor, Buttonstate);
}

void ZkWindowMover::ResetElement() {
    if (BStatus == kPassive) return;
    // SetElementState takes its state by reference, hence the local variable.
    int32_t s = kPassive;
    SetElementState(s, true);
}

void ZkWindowMover::ResetRadioGroup(const std::string& RadioGroupName) {
    if (cp1252::EqualNoCase(BRadiogroup, RadioGroupName) && BStatus == kActive) ResetElement();
}

ZkValue ZkWindowMover::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    return PassDrop(FunctionName, values, DragDropActive);
}

void ZkWindowMover::UnloadAll() {
    hasContextMenu_ = false;
    // The menu was built with a pointer to this element, so it is unloaded and destroyed first,
    // before the links are released.
    if (contextMenu_) contextMenu_->UnloadAll();
    contextMenu_.reset();
    radio_.group = player_.group = nullptr;
    ReleaseLinks();
    for (auto* b : {&surfaces_.active, &surfaces_.invisible, &surfaces_.activeRollover, &surfaces_.passive,
                    &surfaces_.passiveRollover}) {
        if (*b) (*b)->UnloadAll();
        b->reset();
    }
    // Back to the single empty entry the lists are constructed with, so added pairs start at index
    // 1 again.
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
