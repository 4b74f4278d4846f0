#pragma once
// The host object the skin engine reports to: element commands, keys and
// mouse releases go on to the shell's procedures.
#include <string>

#include "shell/core/UniMatrix.h"
#include "skin/engine/ZkCommunicationObject.h"

namespace kv::shell {

class Host : public skin::ZkCommunicationObject {
public:
    explicit Host(UniMatrix& uni) : uni_(uni) {}

    void ZkBefehl(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                  int32_t elementIndex, const std::optional<std::string>& scrollerValue) override;
    void KeyDownEvent(int32_t keyCode, int32_t shift) override { uni_.HandleShortcutKey(keyCode, shift); }
    void KeyUpEvent(int32_t keyCode, int32_t shift) override { uni_.HandleKeyUp(keyCode, shift); }
    void MatrixEvent(const std::string& elementName, int32_t elementIndex, int32_t x, int32_t y, int32_t status,
                     std::optional<int32_t> shortcut) override {
        uni_.MatrixEvent(elementName, elementIndex, x, y, status, shortcut.value_or(0));
    }
    void MausUp(int16_t, int16_t, float x, float y, const std::string& scene, int32_t) override {
        uni_.HandleMouseUp(static_cast<int32_t>(x), static_cast<int32_t>(y), scene);
    }
    // A press on a scene: the bar ruler takes clicks and frames.
    void MausDown(int16_t, int16_t, float x, float y, const std::string& scene, int32_t) override {
        uni_.HandleMouseDown(static_cast<int32_t>(x), static_cast<int32_t>(y), scene);
    }

    // ---- mixer: the preset lists' combo box events (HostMixer.cpp)
    void Universalereignis(const std::string& name, std::vector<skin::ZkValue>& values) override;

    // ---- drops and modal boxes (HostDrops.cpp)
    // Files and links dropped on a scene go into the song.
    void OLEDragDropEvent(skin::ZkDropData& data, int32_t& effect, int16_t button, int16_t shift, float x, float y,
                          const std::string& scene, int32_t sceneIndex) override;
    // An element's drop ("OLEDragDrop": the dropped data, effect, button,
    // shift, x, y); true when the event was one.
    bool DropEvent(const std::string& name, std::vector<skin::ZkValue>& values);
    // Each tick of a modal box's timer: the engine's views stay drawn.
    void TimerCallbackEvent() override { uni_.KeepEngineViewsDrawn(); }

private:
    UniMatrix& uni_;
};

}  // namespace kv::shell
