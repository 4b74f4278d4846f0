#pragma once
// The X window system calls that SDL2 does not offer: shapes on any window
// (also the OpenGL ones), restacking without activation and the owner hint.
// Kept apart so that the X headers' macros stay out of the backend.
#include <cstdint>
#include <optional>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"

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
// The display's default screen number.
int DefaultScreenOf(void* display);
// owner 0: none.
void SetTransientFor(void* display, unsigned long window, unsigned long owner);
// The window that holds the keyboard now (0: none, or the root's pointer
// rule).
unsigned long KeyboardHolder(void* display);

// A connection of the program's own to the X server named by DISPLAY, for
// what is asked before the program has a window: the screen's picture and the
// keys held now. Opened on first use; without a server every answer is no.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The root window's picture as 32-bit opaque pixels; false when it
    // cannot be read (no server, a visual it cannot convert, a server error).
    bool ReadRoot(gfx2d::Surface& out);
    // Whether the key (a virtual key code of KeyCodes.h) is held now, with
    // any program holding the keyboard; nothing without a server or for a
    // key it does not know.
    std::optional<bool> KeyHeld(int32_t keyCode);

private:
    void* Display();
    void* display_ = nullptr;
    bool tried_ = false;
};

}  // namespace kv::window::x11
