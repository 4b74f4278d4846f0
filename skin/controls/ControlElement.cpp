/*
 * Carries the state and connections of a skin control from creation to release. A derived control
 * calls TakeContext first, then TakeRecord, then TakeStoredState, because the last step needs the
 * persistence object from the first and the name and set from the second. From then on SetState
 * keeps the status and its stored name in step until ReleaseControl cuts the connections.
 */
#include "skin/controls/ControlElement.h"

#include <algorithm>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::skin {

ZkValue ControlElement::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (!cp1252::EqualNoCase(FunctionName, "OLEDragDrop") || !dragDrop_ || interface_ == nullptr) return {};
    // The smaller of size and 6 keeps the end iterator inside the vector: four values give four,
    // eight give six. The host works on a copy.
    std::vector<ZkValue> drop(values.begin(),
                              values.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(values.size()), 6));
    interface_->DragDropEvent(FunctionName, drop);
    return {};
}

void ControlElement::TakeContext(const ZkElementContext& c) {
    interface_ = c.interfaceobject;
    persistence_ = c.PersistanceMaster;
    elementIndex_ = c.elementindex;
}

void ControlElement::TakeRecord(const ZkTransferbutton& r) {
    CopyTransferToElement(*this, r);
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
}

void ControlElement::TakeStoredState(const std::string& recordState) {
    // Set 0 means that nothing is stored, which SetState checks too.
    persistenceSet_ = BPersistenz.empty() ? 0 : ZkPersistanceMaster2::CPersistenz(BPersistenz);
    std::string stored;
    if (persistenceSet_ != 0 && persistence_ != nullptr)
        stored = persistence_->GetPersistantValue(BName, persistenceSet_);
    SetState(StateNameToNumber(stored.empty() ? recordState : stored));
}

void ControlElement::SetState(int32_t state) {
    BStatus = state;
    if (persistenceSet_ == 0 || persistence_ == nullptr) return;
    // A state without a stored name leaves the earlier entry as it is.
    if (const char* name = StoredStateName(state)) persistence_->SetPersistantValue(persistenceSet_, BName, name);
}

const char* ControlElement::StoredStateName(int32_t state) const {
    if (state == kPassive) return "passive";
    if (state == kInvisible) return "invisible";
    return nullptr;
}

void ControlElement::ReleaseControl() {
    interface_ = nullptr;
    persistence_ = nullptr;
    canvas_ = nullptr;
    persistenceSet_ = 0;
    specials_.Clear();
    shortcuts_.Clear();
}

}  // namespace kv::skin
