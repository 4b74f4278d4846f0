#pragma once
// The X window system calls that SDL2 does not offer: shapes on any window
// (also the OpenGL ones), restacking without activation and the owner hint.
// Kept apart so that the X headers' macros stay out of the backend.
#include <cstdint>

#include "platform/gfx2d/Mask1.h"

namespace kv::window::x11 {

// display is the X Display*, window an X window id. A null or empty mask
// makes the window rectangular again. Input follows the shape: clicks on the
// cut-away parts reach what lies below. False when the server has no shape
// extension.
bool SetShape(void* display, unsigned long window, const gfx2d::Mask1* mask);
void Raise(void* display, unsigned long window);
void Lower(void* display, unsigned long window);
// Asks the window manager to keep a mapped window above the others (or to
// stop); the state a window had is lost when it is hidden.
void SetAbove(void* display, unsigned long window, bool above);
// Waits until the server has handled every request sent so far.
void Sync(void* display);
// owner 0: none.
void SetTransientFor(void* display, unsigned long window, unsigned long owner);

}  // namespace kv::window::x11
