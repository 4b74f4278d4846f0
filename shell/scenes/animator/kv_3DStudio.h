#pragma once
// The animator scene: the 3D view on its preview place, the song's bar ruler,
// the animator's tracks and the song scroller, the colour, intensity and
// brightness of the ambient light and of the light's own colour (kept in the
// song), the warnings when a sample lands on the wrong zone of the animator
// tracks, the menu that clears the animation or opens the video export, and
// the button that puts the 3D view on the whole screen (Escape brings it
// back, see Receiver). The scene reaches the 3D view only through the bridge
// client.
#include <array>
#include <cstdint>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/scenes/animator/Receiver.h"
#include "shell/scenes/animator/kv_Color.h"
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
    // The six colour values into the song's set and back (the back way sets
    // the scrollers, then sends both colours).
    void GetAnimPresets() override;
    void SetAnimPresets() override;
    // Warns when a background lands on the object tracks or an object on the
    // background track; index is the item's slot among the animator items.
    void TakeDropEvent(int32_t x, int32_t y, const std::string& name, int32_t index) override;

    // The persistence set that travels inside the song file.
    static constexpr int32_t kSongSet = 5;
    // Categories of the animator items.
    static constexpr int32_t kFirstBackground = 25, kLastBackground = 27, kFirstObject = 28, kLastObject = 32;

    int32_t TAKT_03_I = 0, ANIMATORTRACK_I = 0, FULLSCREEN_I = 0, PREVIEWWINDOW_I = 0;
    // The animator scene's window (0 until the scene is loaded).
    uint64_t sceneHwnd = 0;
    Receiver& GetReceiver() { return receiver_; }
    // Colour index, intensity and brightness of the ambient light and of the light.
    struct Light {
        int32_t colour = 0, intensity = 0, brightness = 0;
    };
    // Until a song brings its own, the greys the bridge starts the module
    // with (64 and 192 from the first entry of the colour table): a song
    // without colours of its own would otherwise turn both lights black.
    Light ambient{0, 0, 112}, light{0, 0, 171};
    const kv_Color& Colors() const { return colors_; }

private:
    void ContextEntry(const std::string& key);
    void SendAmbient();
    void SendLight();
    void Warn(const char* textKey);

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    Receiver receiver_{shell_, FULLSCREEN_I};
    int32_t background_ = 0;
    std::array<int32_t, 20> takt_{};
    // AN_COLOUR01, AN_INTENSITY01, AN_BRIGHTNESS01, then the same of 02.
    std::array<int32_t, 6> colourScroller_{};
    kv_Color colors_;
};

}  // namespace kv::shell
