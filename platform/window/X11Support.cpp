#include "platform/window/X11Support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace kv::window::x11 {

bool SetShape(void* display, unsigned long window, const gfx2d::Mask1* mask) {
    Display* d = static_cast<Display*>(display);
    int eventBase = 0, errorBase = 0;
    if (d == nullptr || !XShapeQueryExtension(d, &eventBase, &errorBase)) return false;
    if (mask == nullptr || mask->empty()) {
        XShapeCombineMask(d, window, ShapeBounding, 0, 0, 0, ShapeSet);
        XShapeCombineMask(d, window, ShapeInput, 0, 0, 0, ShapeSet);
        XFlush(d);
        return true;
    }
    // One rectangle per run of set bits, rows top to bottom: the banded
    // order the server takes without sorting.
    std::vector<XRectangle> runs;
    for (int32_t y = 0; y < mask->Height(); ++y) {
        int32_t x = 0;
        while (x < mask->Width()) {
            while (x < mask->Width() && !mask->Test(x, y)) ++x;
            const int32_t start = x;
            while (x < mask->Width() && mask->Test(x, y)) ++x;
            if (x > start)
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
        }
    }
    for (int kind : {ShapeBounding, ShapeInput})
        XShapeCombineRectangles(d, window, kind, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet, YXBanded);
    XFlush(d);
    return true;
}

void Raise(void* display, unsigned long window) {
    Display* d = static_cast<Display*>(display);
    if (d == nullptr) return;
    XRaiseWindow(d, window);
    XFlush(d);
}

void Lower(void* display, unsigned long window) {
    Display* d = static_cast<Display*>(display);
    if (d == nullptr) return;
    XLowerWindow(d, window);
    XFlush(d);
}

void SetAbove(void* display, unsigned long window, bool above) {
    Display* d = static_cast<Display*>(display);
    if (d == nullptr) return;
    constexpr long kRemove = 0, kAdd = 1, kFromApplication = 1;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = above ? kAdd : kRemove;
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_ABOVE", False));
    e.xclient.data.l[2] = 0;
    e.xclient.data.l[3] = kFromApplication;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

void SetTransientFor(void* display, unsigned long window, unsigned long owner) {
    Display* d = static_cast<Display*>(display);
    if (d == nullptr) return;
    if (owner != 0)
        XSetTransientForHint(d, window, owner);
    else
        XDeleteProperty(d, window, XA_WM_TRANSIENT_FOR);
    XFlush(d);
}

void Sync(void* display) {
    if (display != nullptr) XSync(static_cast<Display*>(display), False);
}

}  // namespace kv::window::x11
