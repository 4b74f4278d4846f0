#include "shell/scenes/animator/Receiver.h"

#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

void Receiver::Form_KeyDown(int32_t keyCode) {
    if (keyCode != kEscape && keyCode != kKeyA) return;
    // The display mode was never switched (the window covered the screen as
    // it is), so there is no mode to restore.
    shell_.animatorFullScreen = false;
    shell_.engine->SetButtonStateSilent(button_, "passive", true);
    shell_.bridge->Move3DWindow(SoundBridge::kKeptPlace, SoundBridge::kKeptPlace, SoundBridge::kKeptPlace,
                                SoundBridge::kKeptPlace);
    shell_.bridge->Set3DParent(SoundBridge::kAnimatorScene, 1);
}

uint64_t Receiver::Window() {
    if (window_ == 0) window_ = shell_.engine->KeyReceiverWindow([this](int32_t key) { Form_KeyDown(key); });
    return window_;
}

}  // namespace kv::shell
