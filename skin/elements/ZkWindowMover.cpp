#include "skin/elements/ZkWindowMover.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kv/skin/transfer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

int64_t Elapsed(uint32_t to, int32_t from) { return int32_t(to - uint32_t(from)); }

}  // namespace

ZkWindowMover::~ZkWindowMover() = default;

std::unique_ptr<ZkBitmap> ZkWindowMover::MakeSurface(const std::string& name) {
    return CreateBitmapObject(bitmaps_, name, interface_);
}

void ZkWindowMover::CreateElement(ZkElementContext& c) {
    interface_ = c.interfaceobject;
    elementIndex_ = c.elementindex;
    persistence_ = c.PersistanceMaster;
    bitmaps_ = c.bitmaps;
    ownServices_ = std::make_unique<EngineServices>(interface_, c.canvas ? &c.canvas->Layer() : nullptr);
    if (services_ == nullptr) services_ = ownServices_.get();
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    CopyTransferToElement(*this, r);
    StateFlags = ParseStateFileName(BSubTyp);
    ActiveElement = true;
    active_ = MakeSurface(r.Active);
    invisible_ = MakeSurface(r.Invisible);
    activeRollover_ = MakeSurface(r.ActiveRollover);
    passive_ = MakeSurface(r.Passive);
    passiveRollover_ = MakeSurface(r.PassiveRollover);
    std::string start = r.State;
    if (!BPersistenz.empty() && persistence_ != nullptr) {
        const std::string stored =
            persistence_->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
        if (!stored.empty()) start = stored;
    }
    BStatus = StateNameToNumber(start);
    for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i) {
        std::string name, value;
        if (r.GetShortcut(i, name, value)) AddShortCut(name, value);
    }
    for (int32_t i = 1; i <= r.GetSpecialNumber(); ++i) {
        std::string name, value;
        if (!r.GetSpecial(i, name, value)) continue;
        AddSpecial(name, value);
        int32_t n = 0;
        if (EqualsNoCase(name, "CONTEXTMENU")) {
            hasContextMenu_ = true;
            contextMenuName_ = value;
            contextMenu_ = BuildContextMenu(c, value, this, services_);
        } else if (EqualsNoCase(name, "ContextStartX") && ReadSkinCoordinate(value, n)) {
            contextSceneX_ = c.appmasterobject ? c.appmasterobject->CalcKoordinate(n) : n;
            contextPointX_ = contextSceneX_ + (interface_ ? interface_->GetSceneLeft(scene) : 0);
        } else if (EqualsNoCase(name, "ContextStartY") && ReadSkinCoordinate(value, n)) {
            contextSceneY_ = c.appmasterobject ? c.appmasterobject->CalcKoordinate(n) : n;
            contextPointY_ = contextSceneY_ + (interface_ ? interface_->GetSceneTop(scene) : 0);
        }
    }
}

void ZkWindowMover::SetRadioGroup(ZkElement* RGroup, int32_t& mindex) {
    radioGroup_ = RGroup;
    radioIndex_ = mindex;
    radioMember_ = true;
}

void ZkWindowMover::SetPlayerGroup(ZkElement* Group, int32_t& mindex) {
    playerGroup_ = Group;
    playerIndex_ = mindex;
    playerMember_ = true;
}

ZkBitmap* ZkWindowMover::SurfaceOf(int32_t state) const {
    switch (state) {
        case kPassive:
            return passive_.get();
        case kPassiveRollover:
            return passiveRollover_.get();
        case kActive:
            return active_.get();
        case kActiveRollover:
            return activeRollover_.get();
        case kInvisible:
            return invisible_.get();
        default:
            return nullptr;
    }
}

void ZkWindowMover::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (ZkBitmap* b : {active_.get(), invisible_.get(), activeRollover_.get(), passive_.get(), passiveRollover_.get()})
        if (b != nullptr) b->LoadGraphics(sourcemaster, false);
}

void ZkWindowMover::Paint() {
    if (ZkBitmap* b = SurfaceOf(BStatus)) b->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
}

void ZkWindowMover::PaintSilent(int32_t& State) {
    BStatus = State;
    Paint();
}

bool ZkWindowMover::HitTest(int32_t x, int32_t y) const {
    return BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
}

bool ZkWindowMover::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t /*Button*/, int32_t /*Shift*/) {
    return HitTest(mausx, mausy);
}

bool ZkWindowMover::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& /*Button*/, int32_t& /*Shift*/,
                                  bool /*itsme*/) {
    if (StateFlags.notouch) return false;
    // The hit starts the engine's scene drag (after a menu has closed); the
    // grip itself changes nothing.
    if (!HitTest(mausx, mausy)) return false;
    if (hasContextMenu_ && contextMenu_) {
        // Without a start point the menu opens where the pointer is.
        gfx2d::Point at{};
        if (contextSceneX_ < 0 || contextSceneY_ < 0) {
            if (canvas_ != nullptr) at = canvas_->Layer().CursorPos();
        } else {
            at = ContextMenuScreenPoint(canvas_, interface_, scene, contextSceneX_, contextSceneY_);
        }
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
    BFadestarttime = int32_t(services_ ? services_->Now() : 0);
}

bool ZkWindowMover::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    const uint32_t now = services_ ? services_->Now() : 0;
    if (HitTest(actualMouseX, actualMouseY)) {
        BFadestarttime = int32_t(now);
        return true;
    }
    if (StateFlags.nofade) BFadestarttime = int32_t(uint32_t(BFadestarttime) - 1000u);
    const int32_t t = RoundHalfEven((1.0 - double(Elapsed(now, BFadestarttime)) / 500.0) * 1000.0);
    if (t >= 0) return true;
    int32_t s = BStatus;
    if (BStatus == kPassiveRollover) s = kPassive;
    if (BStatus == kActiveRollover) s = kActive;
    if (s != BStatus) SetElementState(s, true);
    return false;
}

void ZkWindowMover::SetText(std::string& text, std::string Textcolor, std::string Buttonstate) {
    if (!Textcolor.empty()) Textcolor = ZkToolBox2::RGBHexen(Textcolor);
    const std::pair<const char*, ZkBitmap*> targets[] = {{"passive", passive_.get()},
                                                         {"passiverollover", passiveRollover_.get()},
                                                         {"active", active_.get()},
                                                         {"activerollover", activeRollover_.get()}};
    for (const auto& [name, b] : targets)
        if (b != nullptr && (Buttonstate.empty() || EqualsNoCase(Buttonstate, name))) b->SetText(text, Textcolor);
}

void ZkWindowMover::ResetElement() {
    if (BStatus == kPassive) return;
    int32_t s = kPassive;
    SetElementState(s, true);
}

void ZkWindowMover::ResetRadioGroup(const std::string& RadioGroupName) {
    if (EqualsNoCase(BRadiogroup, RadioGroupName) && BStatus == kActive) ResetElement();
}

ZkValue ZkWindowMover::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (EqualsNoCase(FunctionName, "OLEDragDrop") && DragDropActive && interface_ != nullptr) {
        std::vector<ZkValue> six(values.begin(), values.begin() + std::min<size_t>(values.size(), 6));
        six.resize(6);
        interface_->DragDropEvent(FunctionName, six);
    }
    return {};
}

void ZkWindowMover::UnloadAll() {
    hasContextMenu_ = false;
    if (contextMenu_) contextMenu_->UnloadAll();
    contextMenu_.reset();
    radioGroup_ = playerGroup_ = nullptr;
    interface_ = nullptr;
    persistence_ = nullptr;
    canvas_ = nullptr;
    for (auto* b : {&active_, &invisible_, &activeRollover_, &passive_, &passiveRollover_}) {
        if (*b) (*b)->UnloadAll();
        b->reset();
    }
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
