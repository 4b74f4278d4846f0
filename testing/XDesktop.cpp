#include "testing/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "testing/FailureArtefacts.h"

namespace kv::test {

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

// The desktop reads other programs' windows (titles, states, geometry), and
// a window may go between the look and the read: Xlib's default handler
// would end the test there. A vanished window is no error; anything else is
// said on stderr and the test goes on to fail or pass by what it checks.
int TolerateVanishedWindows(Display*, XErrorEvent* e) {
    if (e->error_code != BadWindow && e->error_code != BadDrawable)
        std::fprintf(stderr, "X error %d (request %d) on resource 0x%lx\n", int(e->error_code), int(e->request_code),
                     static_cast<unsigned long>(e->resourceid));
    return 0;
}

// Stops a child and collects it; a child that ignores the request is killed.
void StopChild(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// A window property of 32-bit items (empty when missing).
std::vector<unsigned long> Cardinals(Display* d, Window w, const char* name, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &n, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + n);
    }
    if (data) XFree(data);
    return out;
}

std::string TextProperty(Display* d, Window w, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &n, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        out.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    return out;
}

// The pixels of an image the server wrote, as 0xRRGGBB row by row, into
// out. An image of 32-bit pixels in the order of this machine with the usual
// masks (what Xvfb's 24-bit screens give) is copied word by word; any other
// goes through Xlib's pixel reader.
void CopyPixels(XImage* img, int width, int height, std::vector<uint32_t>& out) {
    const size_t n = size_t(width) * size_t(height);
    const bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && img->red_mask == 0xFF0000 &&
                        img->green_mask == 0xFF00 && img->blue_mask == 0xFF;
    if (!direct) {
        out.resize(n);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                out[size_t(row) * size_t(width) + size_t(col)] =
                    static_cast<uint32_t>(XGetPixel(img, col, row)) & 0xFFFFFFu;
        return;
    }
    // Rows copied whole: std::copy would move them through the address
    // sanitizer's memmove, which goes byte by byte.
    out.resize(n);
    for (int row = 0; row < height; ++row) {
        uint32_t* to = out.data() + size_t(row) * size_t(width);
        std::memcpy(to, img->data + size_t(row) * size_t(img->bytes_per_line), size_t(width) * 4);
        for (int col = 0; col < width; ++col) to[col] &= 0xFFFFFFu;
    }
}

}  // namespace

// A segment of memory shared with the server, as large as the screen: a read
// of the screen lands in it without a copy through the connection, and
// nothing is allocated per read.
struct XDesktop::SharedGrab {
    XShmSegmentInfo info{};
    Display* display = nullptr;
    bool attached = false;
    ~SharedGrab() {
        if (attached) {
            XShmDetach(display, &info);
            XSync(display, False);
        }
        if (info.shmaddr != nullptr && info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
    }
};

XDesktop::XDesktop() : XDesktop(Options{}) {}

XDesktop::XDesktop(Options options) { Start(options); }

XDesktop::~XDesktop() {
    KeepScreenOfFailure();
    Stop();
}

void XDesktop::KeepScreenOfFailure() {
    if (!display_ || !CurrentTestFailed()) return;
    const std::filesystem::path file = FailureArtefact(".ppm");
    if (file.empty() || file.string() == keptFor_) return;
    keptFor_ = file.string();
    if (SaveScreen(file.string())) ReportFailureArtefact(file, "last screen");
    KeepFailureText(".windows.txt", WindowTree());
}

std::string XDesktop::WindowTree() {
    // What the server holds, two levels down from the root (the window
    // manager's frames and the program's windows in them), top of the stack
    // last: which window covers the screen when a grab shows nothing.
    std::string out;
    auto* d = static_cast<Display*>(display_);
    const auto walk = [&](auto&& self, Window w, int depth) -> void {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) == 0) return;
        char* name = nullptr;
        XFetchName(d, w, &name);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        char line[256];
        std::snprintf(line, sizeof line, "%*s0x%lx %dx%d+%d+%d %s%s \"%s\"\n", depth * 2, "", w, a.width, a.height, x,
                      y,
                      a.map_state == IsViewable   ? "viewable"
                      : a.map_state == IsUnmapped ? "unmapped"
                                                  : "unviewable",
                      a.override_redirect ? " override" : "", name ? name : "");
        if (name) XFree(name);
        out += line;
        if (depth >= 2) return;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return;
        for (unsigned i = 0; i < count; ++i) self(self, children[i], depth + 1);
        if (children) XFree(children);
    };
    walk(walk, DefaultRootWindow(d), 0);
    return out;
}

void XDesktop::Start(const Options& o) {
    // The server picks a free display number itself and writes it to the
    // pipe once it accepts connections: no guessing, no race with other tests.
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "no pipe";
        return;
    }
    const std::string screen = std::to_string(o.width) + "x" + std::to_string(o.height) + "x24";
    const std::string fdText = std::to_string(fds[1]);
    xvfb_ = fork();
    if (xvfb_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (xvfb_ < 0) {
        close(fds[0]);
        why_ = "cannot fork";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {
                xvfb_ = 0;
                break;
            }
            continue;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start";
        StopChild(xvfb_);
        return;
    }
    name_ = ":" + number;
    XSetErrorHandler(TolerateVanishedWindows);
    Display* d = XOpenDisplay(name_.c_str());
    if (d == nullptr) {
        why_ = "cannot connect to " + name_;
        StopChild(xvfb_);
        return;
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        why_ = "no XTest on " + name_;
        XCloseDisplay(d);
        StopChild(xvfb_);
        return;
    }
    if (const char* old = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        oldDisplay_ = old;
    }
    setenv("DISPLAY", name_.c_str(), 1);
    if (o.windowManager) {
        wm_ = fork();
        if (wm_ == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("openbox", "openbox", "--sm-disable", nullptr);
            _exit(127);
        }
        // The window manager is up once it names itself on the root window.
        const Window root = DefaultRootWindow(d);
        const bool up = Until(
            [&] {
                const auto check = Cardinals(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
                return !check.empty() && check[0] != 0;
            },
            [&] {
                if (wm_ > 0 && waitpid(wm_, nullptr, WNOHANG) == wm_) wm_ = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
        if (!up) {
            why_ = "the window manager did not start";
            XCloseDisplay(d);
            Stop();
            return;
        }
    }
    screenW_ = DisplayWidth(d, DefaultScreen(d));
    screenH_ = DisplayHeight(d, DefaultScreen(d));
    display_ = d;
}

void XDesktop::Stop() {
    shared_.reset();
    if (display_) XCloseDisplay(Dpy(display_));
    display_ = nullptr;
    StopChild(wm_);
    StopChild(xvfb_);
    if (hadDisplay_)
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else if (!name_.empty())
        unsetenv("DISPLAY");
}

void XDesktop::MoveTo(int x, int y) {
    if (!display_) return;
    XTestFakeMotionEvent(Dpy(display_), -1, x, y, CurrentTime);
    XFlush(Dpy(display_));
}

void XDesktop::Press(int button) {
    if (!display_) return;
    XTestFakeButtonEvent(Dpy(display_), static_cast<unsigned>(button), True, CurrentTime);
    XFlush(Dpy(display_));
}

void XDesktop::Release(int button) {
    if (!display_) return;
    XTestFakeButtonEvent(Dpy(display_), static_cast<unsigned>(button), False, CurrentTime);
    XFlush(Dpy(display_));
}

void XDesktop::Click(int x, int y, int button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

// One key event by its key symbol name; nothing for a symbol the keyboard lacks.
static void SendKey(void* display, const std::string& keysymName, bool down) {
    if (!display) return;
    Display* d = Dpy(display);
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XFlush(d);
}

void XDesktop::GetKey(const std::string& keysymName) {
    if (!display_) return;
    Display* d = Dpy(display_);
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

void XDesktop::TypeText(std::u32string_view text) {
    if (!display_) return;
    Display* d = Dpy(display_);
    int first = 0, last = 0, width = 0;
    XDisplayKeycodes(d, &first, &last);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &width);
    if (map == nullptr) return;
    const auto symAt = [&](int code, int level) {
        return level < width ? map[static_cast<size_t>((code - first) * width + level)] : NoSymbol;
    };
    struct Stroke {
        KeyCode code;
        bool shift;
    };
    std::vector<Stroke> strokes;
    int spare = last;
    for (const char32_t c : text) {
        // Latin-1 characters are their own key symbols; the others sit at
        // 0x01000000 above their code point.
        const KeySym sym = c < 0x100 ? KeySym(c) : KeySym(0x01000000 | c);
        std::optional<Stroke> found;
        for (int code = first; !found && code <= last; ++code)
            for (int level = 0; !found && level < 2; ++level)
                if (symAt(code, level) == sym) found = Stroke{static_cast<KeyCode>(code), level == 1};
        if (!found) {
            // A key without any symbol, taken from the top of the range.
            const auto unused = [&](int code) {
                for (int level = 0; level < width; ++level)
                    if (symAt(code, level) != NoSymbol) return false;
                return true;
            };
            while (spare >= first && !unused(spare)) --spare;
            if (spare < first) break;
            // The same symbol with and without Shift: a capital needs no Shift.
            KeySym both[2] = {sym, sym};
            XChangeKeyboardMapping(d, spare, 2, both, 1);
            for (int level = 0; level < width; ++level)
                map[static_cast<size_t>((spare - first) * width + level)] = level < 2 ? sym : NoSymbol;
            found = Stroke{static_cast<KeyCode>(spare), false};
        }
        strokes.push_back(*found);
    }
    XFree(map);
    // Every binding is in place before the first key: the program reads
    // the new keyboard map when it sees the change, before those keys.
    XSync(d, False);
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (const Stroke& s : strokes) {
        if (s.shift) XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, s.code, True, CurrentTime);
        XTestFakeKeyEvent(d, s.code, False, CurrentTime);
        if (s.shift) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
    XFlush(d);
}

void XDesktop::KeyDown(const std::string& keysymName) { SendKey(display_, keysymName, true); }

void XDesktop::KeyUp(const std::string& keysymName) { SendKey(display_, keysymName, false); }

bool XDesktop::KeyHeld(const std::string& keysymName) {
    if (!display_) return false;
    Display* d = Dpy(display_);
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return false;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

uint32_t XDesktop::GetPixel(int x, int y) {
    if (!display_) return 0;
    Display* d = Dpy(display_);
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0;
    const uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(img);
    return p;
}

void XDesktop::PaintRoot(uint32_t colour) {
    if (!display_) return;
    Display* d = Dpy(display_);
    XSetWindowBackground(d, DefaultRootWindow(d), colour);
    XClearWindow(d, DefaultRootWindow(d));
    XSync(d, False);
}

std::vector<uint32_t> XDesktop::GetArea(int x, int y, int width, int height) {
    std::vector<uint32_t> out;
    GetArea(x, y, width, height, out);
    return out;
}

bool XDesktop::GetArea(int x, int y, int width, int height, std::vector<uint32_t>& out) {
    if (!display_ || width <= 0 || height <= 0) {
        out.clear();
        return false;
    }
    Display* d = Dpy(display_);
    // A block on the screen is read through the shared segment; one over its
    // edges fails as the server fails it.
    const bool onScreen = x >= 0 && y >= 0 && x + width <= screenW_ && y + height <= screenH_;
    if (onScreen && SharedRead(x, y, width, height, out)) return true;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (img == nullptr) {
        out.clear();
        return false;
    }
    CopyPixels(img, width, height, out);
    XDestroyImage(img);
    return true;
}

bool XDesktop::SharedRead(int x, int y, int width, int height, std::vector<uint32_t>& out) {
    Display* d = Dpy(display_);
    if (!sharedTried_) {
        sharedTried_ = true;
        if (!XShmQueryExtension(d)) return false;
        auto grab = std::make_unique<SharedGrab>();
        grab->display = d;
        grab->info.shmid = shmget(IPC_PRIVATE, size_t(screenW_) * size_t(screenH_) * 4, IPC_CREAT | 0600);
        if (grab->info.shmid < 0) return false;
        grab->info.shmaddr = static_cast<char*>(shmat(grab->info.shmid, nullptr, 0));
        // Removed at once: the segment goes with the last process that has it
        // attached, also when the test ends by a crash.
        shmctl(grab->info.shmid, IPC_RMID, nullptr);
        if (grab->info.shmaddr == reinterpret_cast<char*>(-1)) return false;
        grab->info.readOnly = False;
        if (!XShmAttach(d, &grab->info)) return false;
        XSync(d, False);
        grab->attached = true;
        shared_ = std::move(grab);
    }
    if (!shared_) return false;
    const int screen = DefaultScreen(d);
    XImage* img = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap,
                                  shared_->info.shmaddr, &shared_->info, unsigned(width), unsigned(height));
    if (img == nullptr) return false;
    // A server that cannot reach the segment (another host) answers with an
    // error: the reads go through the connection from then on.
    const bool read = XShmGetImage(d, DefaultRootWindow(d), img, x, y, AllPlanes) != 0;
    if (read) CopyPixels(img, width, height, out);
    img->data = nullptr;  // the segment's, not the image's
    XDestroyImage(img);
    if (!read) shared_.reset();
    return read;
}

uint32_t XDesktop::Area::At(int screenX, int screenY) const {
    if (screenX < x || screenY < y || screenX >= x + width || screenY >= y + height) return 0;
    return pixels[size_t(screenY - y) * size_t(width) + size_t(screenX - x)];
}

XDesktop::Area XDesktop::ReadArea(int x, int y, int width, int height) {
    Area area;
    if (!display_) return area;
    // The part on the screen: the server reads no pixel outside it.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, screenW_), bottom = std::min(y + height, screenH_);
    if (right <= left || bottom <= top) return area;
    area.pixels = GetArea(left, top, right - left, bottom - top);
    if (area.pixels.empty()) return area;
    area.x = left;
    area.y = top;
    area.width = right - left;
    area.height = bottom - top;
    return area;
}

unsigned long XDesktop::ActiveWindow() {
    if (!display_) return 0;
    Display* d = Dpy(display_);
    const auto w = Cardinals(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return w.empty() ? 0 : w[0];
}

std::string XDesktop::GetTitle(unsigned long window) {
    if (!display_) return {};
    Display* d = Dpy(display_);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    std::string t = TextProperty(d, window, "_NET_WM_VISIBLE_NAME", utf8);
    if (t.empty()) t = TextProperty(d, window, "_NET_WM_NAME", utf8);
    return t;
}

std::string XDesktop::PlainTitle(unsigned long window) {
    if (!display_) return {};
    Display* d = Dpy(display_);
    XTextProperty p;
    if (!XGetWMName(d, window, &p) || p.value == nullptr) return {};
    const std::string bytes(reinterpret_cast<const char*>(p.value), p.nitems);
    const Atom type = p.encoding;
    XFree(p.value);
    // Text in the locale's own encoding is named after it.
    if (type == XInternAtom(d, "UTF8_STRING", False) || type == XInternAtom(d, "UTF-8", False)) return bytes;
    if (type != XA_STRING) return {};
    std::string utf8;  // Latin-1
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::vector<unsigned long> XDesktop::Stacking() {
    if (!display_) return {};
    Display* d = Dpy(display_);
    return Cardinals(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

long XDesktop::WmState(unsigned long window) {
    if (!display_) return 0;
    Display* d = Dpy(display_);
    const std::vector<unsigned long> state = Cardinals(d, window, "WM_STATE", XInternAtom(d, "WM_STATE", False));
    return state.empty() ? 0 : long(state[0]);
}

bool XDesktop::Geometry(unsigned long window, int& x, int& y, int& width, int& height) {
    if (!display_) return false;
    Display* d = Dpy(display_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a)) return false;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return a.map_state == IsViewable;
}

bool XDesktop::WmRoundTrip(const std::function<void()>& step) {
    if (!display_) return false;
    Display* d = Dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    const bool answered = Until([&] { return !Cardinals(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); }, step);
    XDestroyWindow(d, w);
    XSync(d, False);
    return answered;
}

bool XDesktop::Until(const std::function<bool()>& done, const std::function<void()>& step,
                     std::chrono::milliseconds timeout) {
    return PollUntil(done, WaitOptions{.step = step, .bound = timeout, .rest = std::chrono::milliseconds(5)});
}

bool XDesktop::SaveScreen(const std::string& path) {
    if (!display_) return false;
    const std::vector<uint32_t> pixels = GetArea(0, 0, screenW_, screenH_);
    if (pixels.empty()) return false;
    std::string bytes = "P6\n" + std::to_string(screenW_) + " " + std::to_string(screenH_) + "\n255\n";
    const size_t header = bytes.size();
    bytes.resize(header + pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[header + 3 * i] = char(pixels[i] >> 16 & 0xFF);
        bytes[header + 3 * i + 1] = char(pixels[i] >> 8 & 0xFF);
        bytes[header + 3 * i + 2] = char(pixels[i] & 0xFF);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace kv::test
