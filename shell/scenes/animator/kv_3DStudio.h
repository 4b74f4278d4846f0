#pragma once
// The animator scene: the 3D view on its preview place, the song's bar ruler,
// the animator's tracks and the song scroller, and the button that puts the
// 3D view on the whole screen (Escape brings it back, see Receiver). The
// scene reaches the 3D view only through the bridge client.
#include <array>
#include <cstdint>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/animator/Receiver.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

class kv_3DStudio final : public Studio3D {
public:
    kv_3DStudio(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    void FirstInit() override;
    void SecondInit() override;
    // 1 for an element of the scene, else 0.
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;

    int32_t TAKT_03_I = 0, ANIMATORTRACK_I = 0, FULLSCREEN_I = 0, PREVIEWWINDOW_I = 0;
    // The animator scene's window (0 until the scene is loaded).
    uint64_t sceneHwnd = 0;
    Receiver& GetReceiver() { return receiver_; }

private:
    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    Receiver receiver_{shell_, FULLSCREEN_I};
    int32_t background_ = 0;
    std::array<int32_t, 20> takt_{};
};

}  // namespace kv::shell
