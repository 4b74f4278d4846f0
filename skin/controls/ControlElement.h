#pragma once
// What the skin's controls share (the slider, the knob and the turntable,
// the text field, the list box, the text list box and the combo box): the
// engine objects they keep from creation, their specials and shortcuts, the
// state a field or list keeps in its persistence set, and drops passed on to
// the host once ActivateDragDrop switched them on.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/ElementPairs.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

class ControlElement : public ZkElement {
public:
    int32_t GetDBIndex() override { return elementIndex_; }
    void ActivateDragDrop(bool dragdrop) override { dragDrop_ = dragdrop; }
    std::string GetSpecialValue(const std::string& key) override { return specials_.ValueOf(key); }
    // "OLEDragDrop" (case ignored) passes the drop's first six values to the
    // host while drops are switched on; every other name does nothing.
    // Answers empty.
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;

    void AddSpecial(std::string name, std::string value) { specials_.Add(std::move(name), std::move(value)); }
    void AddShortCut(std::string name, std::string value) { shortcuts_.Add(std::move(name), std::move(value)); }

protected:
    // Keeps the context's interface object, persistence and element index.
    void TakeContext(const ZkElementContext& context);
    // Copies the record's fields and adds its shortcuts.
    void TakeRecord(const ZkTransferbutton& record);
    // Sets the state a stored one names, else the record's state.
    void TakeStoredState(const std::string& recordState);
    // Sets the state and stores it under the element's name when it has a
    // stored name.
    void SetState(int32_t state);
    // The name a state is stored under, or null for a state that is not
    // stored ("passive" and "invisible" here).
    virtual const char* StoredStateName(int32_t state) const;
    // Lets go of the engine's objects and empties the tables.
    void ReleaseControl();

    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    int32_t elementIndex_ = 0;
    int32_t persistenceSet_ = 0;
    bool dragDrop_ = false;
    ElementPairs specials_, shortcuts_;
};

}  // namespace kv::skin
