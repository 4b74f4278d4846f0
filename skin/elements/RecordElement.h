#pragma once
// What the elements made from a button record share (the button, the window
// grip, the strip and the picture box): the engine objects they keep from
// creation, the services they call (their own over the engine unless
// SetServices gave others), surfaces made from the record's bitmap names, the
// start state a persistence set keeps, and drops passed on to the host.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/elements/ElementServices.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ZkPersistanceMaster2;

// The pictures of the five states a button record names; a field that names
// no picture leaves its surface null.
struct StateSurfaces {
    std::unique_ptr<ZkBitmap> active, invisible, activeRollover, passive, passiveRollover;
    // The surface of a state; null for a number that is no state.
    ZkBitmap* Of(int32_t state) const;
    // Sets the caption of the state named ("passive", "passiverollover",
    // "active", "activerollover", case ignored), or of all four for an empty
    // name; the invisible picture never shows one. The colour is a colour
    // text of the skin, empty for the caption's own.
    void SetCaption(const std::string& text, const std::string& colour, const std::string& state) const;
};

// An element's place in a radio group or a player control, once it joined one.
struct GroupMembership {
    ZkElement* group = nullptr;
    int32_t index = 0;
    bool member = false;
    void Join(ZkElement* joined, int32_t at) {
        group = joined;
        index = at;
        member = true;
    }
};

class RecordElement : public ZkElement {
public:
    int32_t GetDBIndex() override { return elementIndex_; }
    // Keeps the scene window and points the element's own services at its
    // layer, so their clock is the window's.
    void SetLeinwand(ZkSceneWindow* F) override;
    void SetServices(ElementServices* services) { services_ = services; }

protected:
    // Keeps the context's engine objects, makes the element's own services
    // and copies the record's fields into the element. Answers the record,
    // null when the context carries none.
    const ZkTransferbutton* TakeContext(const ZkElementContext& context);
    // The surface of the bitmap record a field names (none for an empty name).
    std::unique_ptr<ZkBitmap> MakeSurface(const std::string& name) const;
    // The five state surfaces, made in the record's order: Active, Invisible,
    // ActiveRollover, Passive, PassiveRollover.
    StateSurfaces MakeStateSurfaces(const ZkTransferbutton& record) const;
    // The state the word stored under the element's name in its persistence
    // set names; the record's start state when the element is not persisted
    // or nothing is stored yet.
    int32_t StoredOrRecordState(const std::string& recordState) const;
    // "OLEDragDrop" (case ignored) passes the drop's first six values, missing
    // ones empty, to the host while `enabled`; anything else does nothing.
    // Answers empty.
    ZkValue PassDrop(const std::string& FunctionName, std::vector<ZkValue>& values, bool enabled);
    // Forgets the interface object, the persistence master and the canvas.
    void ReleaseLinks();

    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    const NameIndex<ZkTransferBitmap*>* bitmaps_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    int32_t elementIndex_ = 0;
    std::unique_ptr<EngineServices> ownServices_;
    ElementServices* services_ = nullptr;
};

}  // namespace kv::skin
