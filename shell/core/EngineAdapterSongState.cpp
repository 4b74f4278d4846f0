// The engine calls of the song state: the persistence sets and animation phases.
#include "shell/core/EngineAdapter.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkPersistanceMaster2.h"

namespace kv::shell {

std::string EngineAdapter::GetPersistantValue(const std::string& key, int32_t set) {
    const skin::ZkPersistanceMaster2* p = e_.PersistanceMaster();
    // Without a persistence object the answer is an empty string, which a caller cannot tell from
    // a value stored as empty.
    return p ? p->GetPersistantValue(key, set) : std::string();
}

void EngineAdapter::SetPersistantValue(int32_t set, const std::string& key, const std::string& value) {
    // The pointer is tested on every call, so a write made while the engine has no persistence
    // object is ignored and not reported.
    if (skin::ZkPersistanceMaster2* p = e_.PersistanceMaster()) p->SetPersistantValue(set, key, value);
}

std::string EngineAdapter::GetPersistanceString(int32_t set) {
    const skin::ZkPersistanceMaster2* p = e_.PersistanceMaster();
    // Empty here too when there is no persistence object to ask.
    return p ? p->GetPersistanceString(set) : std::string();
}

bool EngineAdapter::SetPersistanceString(int32_t set, const std::string& text) {
    skin::ZkPersistanceMaster2* p = e_.PersistanceMaster();
    // The && stops at a null pointer, so the set is written only when there is an object to take
    // it.
    return p && p->SetPersistanceString(set, text);
}

void EngineAdapter::AnimationSetPhase(int32_t element, int32_t phase) { e_.Animation_SetPhase(element, phase); }

void EngineAdapter::SetDrumMatrixElement(int32_t element, int32_t x, int32_t y, int32_t state) {
    e_.SetDrumMatrixElement(element, x, y, state);
}

void EngineAdapter::PlayMe(int32_t element, double t, double barWidth) { e_.PlayMe(element, t, barWidth); }

void EngineAdapter::StopMe(int32_t element) { e_.StopMe(element); }

}  // namespace kv::shell
