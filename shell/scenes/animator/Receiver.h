#pragma once
// The window that takes the keys while the 3D view fills the screen: the
// animator ends full screen on Escape or when the focus goes elsewhere and
// then sends it the key A. Escape or A puts the shell back as it was before
// full screen: the flag cleared, the full-screen button passive, the 3D
// window on its preview place in the animator scene. Any other key does
// nothing; running the steps again is harmless.
#include <cstdint>

#include "shell/state/ShellState.h"

namespace kv::shell {

class Receiver {
public:
    static constexpr int32_t kEscape = 27, kKeyA = 65;

    // fullScreenButton is read at each key (the scene resolves it later).
    Receiver(ShellState& shell, const int32_t& fullScreenButton) : shell_(shell), button_(fullScreenButton) {}

    // The key-down, key-press and key-up handlers alike.
    void Form_KeyDown(int32_t keyCode);
    // Its window of the shell's layer (made on first use; 0 without one).
    uint64_t Window();

private:
    ShellState& shell_;
    const int32_t& button_;
    uint64_t window_ = 0;
};

}  // namespace kv::shell
