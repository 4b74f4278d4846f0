#pragma once
// The host's side of the skin engine: the calls the engine makes on the
// object handed to it with SetComObject. A host overrides what it handles;
// the rest does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ZkCommunicationObject {
public:
    virtual ~ZkCommunicationObject() = default;
    virtual void ZkBefehl(const std::string& /*befehlName*/, const std::string& /*befehlvalue*/,
                          const std::string& /*Elementname*/, int32_t /*elementindex*/, int32_t /*scrollerValue*/) {}
    virtual void KeyDownEvent(int32_t /*KeyCode*/, int32_t /*Shift*/) {}
    virtual void KeyUpEvent(int32_t /*KeyCode*/, int32_t /*Shift*/) {}
    virtual void MausDown(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                          const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void MausUp(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                        const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void MausMove(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                          const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void OLEDragDropEvent(ZkDropData& /*data*/, int32_t& /*Effect*/, int16_t /*Button*/, int16_t /*Shift*/,
                                  float /*x*/, float /*y*/, const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void OLEDragOverEvent(ZkDropData& /*data*/, int32_t& /*Effect*/, int16_t /*Button*/, int16_t /*Shift*/,
                                  float /*x*/, float /*y*/, int16_t /*State*/, const std::string& /*scenename*/,
                                  int32_t /*sceneIndex*/) {}
    virtual void Universalereignis(const std::string& /*EventName*/, std::vector<ZkValue>& /*values*/) {}
    virtual void TimerCallbackEvent() {}
};

}  // namespace kv::skin
