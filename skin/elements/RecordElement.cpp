/*
 * Gives elements made from a record their common start and their link to the engine. TakeContext
 * has to run first: MakeSurface reads the bitmap index and interface it keeps, and
 * StoredOrRecordState reads the name and persistence set it copies in. The engine objects are
 * borrowed pointers, while the element's own services and the surfaces are owned.
 */
#include "skin/elements/RecordElement.h"

#include <algorithm>
#include <utility>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

// The pointer is borrowed; the surface lives only as long as this struct holds it.
ZkBitmap* StateSurfaces::Of(int32_t state) const {
    switch (state) {
        case kPassive:
            return passive.get();
        case kPassiveRollover:
            return passiveRollover.get();
        case kActive:
            return active.get();
        case kActiveRollover:
            return activeRollover.get();
        case kInvisible:
            return invisible.get();
        default:
            return nullptr;
    }
}

void StateSurfaces::SetCaption(const std::string& text, const std::string& colour, const std::string& state) const {
    // An empty colour skips the conversion and is passed on empty, which leaves the caption its
    // own colour.
    const std::string hex = colour.empty() ? colour : ZkToolBox2::RGBHexen(colour);
    const std::pair<const char*, ZkBitmap*> targets[] = {{"passive", passive.get()},
                                                         {"passiverollover", passiveRollover.get()},
                                                         {"active", active.get()},
                                                         {"activerollover", activeRollover.get()}};
    for (const auto& [name, b] : targets)
        if (b != nullptr && (state.empty() || cp1252::EqualNoCase(state, name))) b->SetText(text, hex);
}

void RecordElement::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    // Only the element's own services follow the window; services given through SetServices are
    // left alone.
    if (ownServices_ && F != nullptr) ownServices_->SetLayer(&F->Layer());
}

const ZkTransferbutton* RecordElement::TakeContext(const ZkElementContext& c) {
    interface_ = c.interfaceobject;
    persistence_ = c.PersistanceMaster;
    bitmaps_ = c.bitmaps;
    elementIndex_ = c.elementindex;
    // The canvas may be missing at creation. The services then have no layer and use the steady
    // clock until SetLeinwand supplies one.
    ownServices_ = std::make_unique<EngineServices>(interface_, c.canvas ? &c.canvas->Layer() : nullptr);
    // Services set before creation keep their place.
    if (services_ == nullptr) services_ = ownServices_.get();
    if (c.record != nullptr) CopyTransferToElement(*this, *c.record);
    return c.record;
}

std::unique_ptr<ZkBitmap> RecordElement::MakeSurface(const std::string& name) const {
    return CreateBitmapObject(bitmaps_, name, interface_);
}

StateSurfaces RecordElement::MakeStateSurfaces(const ZkTransferbutton& r) const {
    StateSurfaces s;
    s.active = MakeSurface(r.Active);
    s.invisible = MakeSurface(r.Invisible);
    s.activeRollover = MakeSurface(r.ActiveRollover);
    s.passive = MakeSurface(r.Passive);
    s.passiveRollover = MakeSurface(r.PassiveRollover);
    return s;
}

int32_t RecordElement::StoredOrRecordState(const std::string& recordState) const {
    // Stays empty when the element is not persisted or there is no persistence master, so these
    // cases fall through to the record's state just as an empty stored value does.
    std::string stored;
    if (!BPersistenz.empty() && persistence_ != nullptr)
        stored = persistence_->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
    return StateNameToNumber(stored.empty() ? recordState : stored);
}

ZkValue RecordElement::PassDrop(const std::string& FunctionName, std::vector<ZkValue>& values, bool enabled) {
    if (cp1252::EqualNoCase(FunctionName, "OLEDragDrop") && enabled && interface_ != nullptr) {
        // Works on a copy, so the caller's list keeps its length. Three values become those three
        // and three empty ones; of eight, the last two are dropped.
        std::vector<ZkValue> six(values.begin(), values.begin() + std::min<size_t>(values.size(), 6));
        six.resize(6);
        interface_->DragDropEvent(FunctionName, six);
    }
    return {};
}

void RecordElement::ReleaseLinks() {
    interface_ = nullptr;
    persistence_ = nullptr;
    canvas_ = nullptr;
}

}  // namespace kv::skin
