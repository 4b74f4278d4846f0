/*
 * Turns requests about a window's shape, stacking, owner and focus into Xlib calls, and reads the
 * screen and held keys over a separate connection. The free functions work on a display the caller
 * passes in, and those that change a window flush it so that the request leaves at once.
 * Connection opens its own display on first use, shares it between both queries and closes it when
 * destroyed.
 */
#include "platform/window/X11Support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <vector>

#include "platform/window/KeyCodes.h"

namespace kv::window::x11 {

bool SetShape(void* display, unsigned long window, const gfx2d::Mask1* mask) {
    Display* d = static_cast<Display*>(display);
    int eventBase = 0, errorBase = 0;
    if (d == nullptr || !XShapeQueryExtension(d, &eventBase, &errorBase)) return false;
    if (mask == nullptr || mask->empty()) {
        // A mask of 0 is None: with ShapeSet it drops the shape, for the visible area and for
        // input alike.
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
            // A row with bits 01101 gives the runs x 1 width 2 and x 4 width 1. Clear bits at the
            // row's end leave x equal to start, so no rectangle of width 0 is added.
            if (x > start)
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
        }
    }
    // YXBanded is a promise about the order built above; scanning in another order would need
    // another ordering constant.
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
    // The message names the window but goes to the root, where the window manager listens with
    // these masks; it, not the server, changes the state.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

void SetTransientFor(void* display, unsigned long window, unsigned long owner) {
    Display* d = static_cast<Display*>(display);
    if (d == nullptr) return;
    // Without an owner the property is removed, as a hint of 0 would leave one behind that names
    // no window.
    if (owner != 0)
        XSetTransientForHint(d, window, owner);
    else
        XDeleteProperty(d, window, XA_WM_TRANSIENT_FOR);
    XFlush(d);
}

int DefaultScreenOf(void* display) { return DefaultScreen(static_cast<Display*>(display)); }

void Sync(void* display) {
    if (display != nullptr) XSync(static_cast<Display*>(display), False);
}

unsigned long KeyboardHolder(void* display) {
    if (display == nullptr) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(display), &focus, &revert);
    // PointerRoot is a special value and no window id; None is already 0.
    return focus == PointerRoot ? 0 : focus;
}

}  // namespace kv::window::x11

namespace kv::window::x11 {
namespace {
// The X server reports a failed request through the error handler, which by
// default ends the program: a read of the screen that fails only answers no.
bool requestFailed = false;
int NoteError(Display*, XErrorEvent*) {
    requestFailed = true;
    return 0;
}

// The bits of a channel mask as 8 bits of colour.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A mask without bits would give the loop below nothing to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long v = (pixel >> shift) & bits;
    // Scales the channel's full range to 0..255: for mask 0xF800 the shift is 11 and bits is 31,
    // so pixel 0x8000 gives v 16 and 16 * 255 / 31 = 131.
    return static_cast<uint32_t>(v * 255 / bits);
}
}  // namespace

Connection::~Connection() {
    if (display_ != nullptr) XCloseDisplay(static_cast<::Display*>(display_));
}

void* Connection::Display() {
    if (!tried_) {
        // Set before the attempt, so a failed opening is not tried again on later calls.
        tried_ = true;
        display_ = XOpenDisplay(nullptr);
    }
    return display_;
}

bool Connection::ReadRoot(gfx2d::Surface& out) {
    ::Display* d = static_cast<::Display*>(Display());
    if (d == nullptr) return false;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, root, &attributes) || !gfx2d::SizeAllowed(attributes.width, attributes.height))
        return false;
    // Errors of earlier requests arrive now, under the handler in place before, and are not taken
    // for a failure of the read.
    XSync(d, False);
    requestFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // Brings in the read's own errors while NoteError is still installed; the handler is
    // process-wide, so the former one goes back right after.
    XSync(d, False);
    XSetErrorHandler(previous);
    if (image == nullptr || requestFailed) {
        if (image != nullptr) XDestroyImage(image);
        return false;
    }
    gfx2d::Surface picture(image->width, image->height, gfx2d::PixelFormat::Bgra32, gfx2d::kUninitializedPixels);
    // Pixels already laid out as 0xRRGGBB words are copied whole with the alpha filled in; other
    // layouts go pixel by pixel through the channel masks.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < image->height && !picture.empty(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.View().GetRow(y));
        if (direct) {
            const auto* from =
                reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) row[x] = from[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x] = 0xFF000000u | Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
                     Channel(p, image->blue_mask);
        }
    }
    // Freed before the last check so that both ways out release it; out changes only on success.
    XDestroyImage(image);
    if (picture.empty()) return false;
    out = std::move(picture);
    return true;
}

std::optional<bool> Connection::KeyHeld(int32_t keyCode) {
    // Either key of a pair counts, as the virtual key does.
    struct Symbols {
        int32_t keyCode;
        KeySym first, second;
    };
    static constexpr Symbols kSymbols[] = {
        {vk::kShift, XK_Shift_L, XK_Shift_R}, {vk::kControl, XK_Control_L, XK_Control_R},
        {vk::kMenu, XK_Alt_L, XK_Alt_R},      {vk::kReturn, XK_Return, XK_KP_Enter},
        {vk::kSpace, XK_space, XK_KP_Space},  {vk::kEscape, XK_Escape, XK_Escape},
    };
    const Symbols* symbols = nullptr;
    for (const Symbols& s : kSymbols)
        if (s.keyCode == keyCode) symbols = &s;
    ::Display* d = static_cast<::Display*>(Display());
    // No answer differs from false, which means a known key that is up.
    if (symbols == nullptr || d == nullptr) return std::nullopt;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (KeySym sym : {symbols->first, symbols->second}) {
        const KeyCode code = XKeysymToKeycode(d, sym);
        // The key map holds one bit per key code: code 50 is bit 2 of byte 6. Code 0 means the
        // keyboard has no key for the symbol.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) return true;
    }
    return false;
}

}  // namespace kv::window::x11
