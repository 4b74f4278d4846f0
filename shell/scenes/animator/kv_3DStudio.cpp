#include "shell/scenes/animator/kv_3DStudio.h"

#include <algorithm>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

kv_3DStudio::kv_3DStudio(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {}

void kv_3DStudio::FirstInit() {
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    TAKT_03_I = e.ElementIndex("AN_TAKT_03");
    ANIMATORTRACK_I = e.ElementIndex("AN_ANIMATORTRACK");
    SCROLL_HOR_I = e.ElementIndex("AN_SCROLL_HOR");
    FULLSCREEN_I = e.ElementIndex("AN_FULLSCREEN");
    PREVIEWWINDOW_I = e.ElementIndex("AN_PREVIEWWINDOW");
    background_ = e.ElementIndex("AN_BACKGROUND");
    for (size_t i = 0; i < takt_.size(); ++i) {
        const size_t n = i + 1;
        std::string name = "AN_TAKT_";
        name += char('0' + n / 10);
        name += char('0' + n % 10);
        takt_[i] = e.ElementIndex(name);
    }
}

void kv_3DStudio::SecondInit() {
    if (organizer_ == nullptr) return;
    sceneHwnd = shell_.engine->SceneWindowHandle(organizer_->GetSceneIndex("ANIMATOR"));
}

int32_t kv_3DStudio::TakeCommand(const std::string& /*befehl*/, const std::string& /*befehlvalue*/,
                                 const std::string& /*elementName*/, int32_t elementIndex, int32_t scrollValue) {
    // Index 0 is an element the skin lacks: it never matches.
    if (elementIndex == 0) return 0;
    if (elementIndex == FULLSCREEN_I) {
        // The main loop then keeps the 3D view drawn and leaves the other
        // views, until the receiver hears that full screen is over.
        shell_.animatorFullScreen = true;
        shell_.bridge->AnimatorFullScreen(shell_.screenWidth, shell_.screenHeight, receiver_.Window());
        return 1;
    }
    if (elementIndex == SCROLL_HOR_I) {
        if (Arranger* a = modules_.arranger) {
            a->ichScrolleHorizontal = true;
            shell_.scrollPosition = scrollValue;
            a->ScrollTracksSilent("ANIMATOR", scrollValue, false, false, false);
        }
        return 1;
    }
    // Places of the scene that take their commands and do nothing with them.
    if (elementIndex == background_ || elementIndex == PREVIEWWINDOW_I || elementIndex == TAKT_03_I ||
        std::find(takt_.begin(), takt_.end(), elementIndex) != takt_.end())
        return 1;
    return 0;
}

}  // namespace kv::shell
