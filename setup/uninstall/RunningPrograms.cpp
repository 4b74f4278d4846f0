#include "setup/uninstall/RunningPrograms.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kv::setup {

namespace {

// The exe link's target: a deleted executable reads "<path> (deleted)" and
// is not the installation's program any more.
std::string LinkTarget(const std::string& link) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

std::string RealExecutable(const std::string& exe) {
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return exe;
    char buffer[PATH_MAX];
    const std::string folder = slash == 0 ? "/" : exe.substr(0, slash);
    if (!::realpath(folder.c_str(), buffer)) return exe;
    const std::string real(buffer);
    return (real == "/" ? "" : real) + exe.substr(slash);
}

// An X connection for one close step; closed with it.
struct Display final {
    ::Display* x = XOpenDisplay(nullptr);
    ~Display() {
        if (x) XCloseDisplay(x);
    }
    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
};

// While it lives, X errors are ignored instead of ending the process (Xlib's
// default): windows of other clients come and go while they are listed and
// asked for, and one gone between the listing and the question is no fault.
// Every request made under it has been answered before the old handler is
// back.
class IgnoredXErrors final {
public:
    explicit IgnoredXErrors(::Display* x) : x_(x), previous_(XSetErrorHandler(&Ignore)) {}
    ~IgnoredXErrors() {
        XSync(x_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    static int Ignore(::Display*, XErrorEvent*) { return 0; }
    ::Display* x_;
    XErrorHandler previous_;
};

long PidOf(::Display* x, Window w, Atom pidAtom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(x, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1) {
        pid = long(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// The windows of the process: children of the root and their children (a
// window manager puts each client into a frame of its own).
void CollectWindows(::Display* x, Window w, int depth, Atom pidAtom, pid_t pid, std::vector<Window>& out) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        if (PidOf(x, children[i], pidAtom) == long(pid)) {
            out.push_back(children[i]);
        } else if (depth > 0) {
            CollectWindows(x, children[i], depth - 1, pidAtom, pid, out);
        }
    }
    if (children) XFree(children);
}

}  // namespace

std::vector<pid_t> ProcessesRunning(const std::string& exe, const std::string& proc) {
    std::vector<pid_t> pids;
    const std::string wanted = RealExecutable(exe);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(proc, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (LinkTarget(entry.path().string() + "/exe") == wanted) pids.push_back(pid_t(std::atol(name.c_str())));
    }
    return pids;
}

void DesktopCloseRequests::RequestClose(pid_t pid) {
    std::vector<Window> windows;
    Display display;
    if (display.x) {
        const IgnoredXErrors ignored(display.x);
        const Atom pidAtom = XInternAtom(display.x, "_NET_WM_PID", False);
        CollectWindows(display.x, DefaultRootWindow(display.x), 2, pidAtom, pid, windows);
        const Atom protocols = XInternAtom(display.x, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(display.x, "WM_DELETE_WINDOW", False);
        for (Window w : windows) {
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = w;
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = long(deleteWindow);
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(display.x, w, False, NoEventMask, &ev);
        }
        XFlush(display.x);
    }
    if (windows.empty()) ::kill(pid, SIGTERM);
}

CloseOutcome CloseRunningProgram(const std::function<std::vector<pid_t>()>& running, CloseRequests& requests,
                                 const std::function<bool()>& retry, std::chrono::milliseconds bound) {
    for (;;) {
        std::vector<pid_t> pids = running();
        if (pids.empty()) return CloseOutcome::Closed;
        for (pid_t pid : pids) requests.RequestClose(pid);
        const auto start = std::chrono::steady_clock::now();
        while (!pids.empty() && std::chrono::steady_clock::now() - start < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pids = running();
        }
        if (pids.empty()) return CloseOutcome::Closed;
        if (!retry()) return CloseOutcome::Cancelled;
    }
}

}  // namespace kv::setup
