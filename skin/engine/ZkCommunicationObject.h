#pragma once
// The host's side of the skin engine: the calls the engine makes on the
// object handed to it with SetComObject. A host overrides what it handles;
// the rest does nothing. The engine reads no result; only the drag data and
// the effect of the two drag calls flow back to the scene window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ZkCommunicationObject {
public:
    virtual ~ZkCommunicationObject() = default;
    // One element command. The scroller value is given only when the element
    // has one (a non-empty text); otherwise the command comes in its
    // four-argument form and scrollerValue is empty.
    virtual void ZkBefehl(const std::string& /*befehl*/, const std::string& /*befehlvalue*/,
                          const std::string& /*Elementname*/, int32_t /*elementindex*/,
                          const std::optional<std::string>& /*scrollerValue*/) {}
    // A drum or generator matrix cell changed; ShortcutEvent is given only by
    // the six-value form (a cell changed through a shortcut).
    virtual void MatrixEvent(const std::string& /*Elementname*/, int32_t /*elementindex*/, int32_t /*MatrixelementX*/,
                             int32_t /*MatrixelementY*/, int32_t /*ElementStatus*/,
                             std::optional<int32_t> /*ShortcutEvent*/) {}
    virtual void KeyDownEvent(int32_t /*KeyCode*/, int32_t /*Shift*/) {}
    virtual void KeyUpEvent(int32_t /*KeyCode*/, int32_t /*Shift*/) {}
    virtual void MausDown(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                          const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void MausUp(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                        const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void MausMove(int16_t /*Button*/, int16_t /*Shift*/, float /*x*/, float /*y*/,
                          const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    // The host may replace the dropped data and change the effect; both go
    // back to the scene window that reported the drag.
    virtual void OLEDragDropEvent(ZkDropData& /*data*/, int32_t& /*Effect*/, int16_t /*Button*/, int16_t /*Shift*/,
                                  float /*x*/, float /*y*/, const std::string& /*scenename*/, int32_t /*sceneIndex*/) {}
    virtual void OLEDragOverEvent(ZkDropData& /*data*/, int32_t& /*Effect*/, int16_t /*Button*/, int16_t /*Shift*/,
                                  float /*x*/, float /*y*/, int16_t /*State*/, const std::string& /*scenename*/,
                                  int32_t /*sceneIndex*/) {}
    virtual void Universalereignis(const std::string& /*EventName*/, std::vector<ZkValue>& /*values*/) {}
    virtual void TimerCallbackEvent() {}
};

}  // namespace kv::skin
