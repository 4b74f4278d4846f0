/*
 * Sends the root window a _NET_ACTIVE_WINDOW message naming the window, and leaves the activation
 * to the window manager. True means only that the event was sent, so callers must wait for the
 * window to become active.
 */
#include "skin/dialogs/tests/PagerActivation.h"

#include <X11/Xlib.h>

namespace kv::skin::test {

bool ActivateAsPager(void* display, unsigned long window) {
    auto* d = static_cast<Display*>(display);
    if (d == nullptr || window == 0) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // the request comes from a pager: the user asked for it
    e.xclient.data.l[1] = CurrentTime;
    const Status sent =
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Pushes the request out now instead of leaving it in Xlib's output buffer.
    XFlush(d);
    return sent != 0;
}

}  // namespace kv::skin::test
