#pragma once
// A private X desktop for one test: an Xvfb server on a display number it
// picks itself, optionally a window manager (openbox) on it, and a
// connection of the test's own to drive it with XTest input and to read back
// pixels and window properties. Everything it started stops with it.
//
// Waiting is bounded polling (testing/WaitFor.h): Until() calls a step
// function (pump the program's windows) and checks the condition again until
// it holds or the one bound of every wait passes, so a slow machine only
// waits longer, never fails earlier.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/WaitFor.h"

namespace kv::test {

class XDesktop {
public:
    struct Options {
        int width = 1024;
        int height = 768;
        bool windowManager = true;
    };
    XDesktop();
    explicit XDesktop(Options options);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // False when Xvfb or the window manager could not start; why() tells.
    bool Running() const { return display_ != nullptr; }
    const std::string& Why() const { return why_; }
    // ":N", also set as DISPLAY for the process while the desktop runs.
    const std::string& DisplayName() const { return name_; }

    // ---- input, in screen pixels
    void MoveTo(int x, int y);
    void Press(int button);
    void Release(int button);
    void Click(int x, int y, int button = 1);
    // A key by its X key symbol name ("p", "Return"); nothing for a symbol
    // the keyboard lacks.
    void GetKey(const std::string& keysymName);
    // A key held down and let go (held keys repeat as the program polls them).
    void KeyDown(const std::string& keysymName);
    void KeyUp(const std::string& keysymName);
    // Whether the X server has the key down now (false for a symbol the
    // keyboard lacks): a key sent with KeyDown counts once the server has
    // taken it, which this asks the server itself.
    bool KeyHeld(const std::string& keysymName);
    // Text typed key by key as a user types it: Shift for a capital, and a
    // character the keyboard lacks ("ö" on a US layout) bound to a spare key
    // first, as the user's own layout would have it.
    void TypeText(std::u32string_view text);

    // ---- the screen
    // 0xRRGGBB of a screen pixel (0 outside the screen).
    uint32_t GetPixel(int x, int y);
    // Paints the root window (the desktop behind every window) in 0xRRGGBB.
    void PaintRoot(uint32_t colour);
    // 0xRRGGBB of a screen rectangle, row by row, read at once (a look that
    // has to be quick, such as a moving mark); empty when it cannot be read.
    std::vector<uint32_t> GetArea(int x, int y, int width, int height);
    // The same into out, whose memory is kept: a test that looks at the
    // whole screen again and again reads into one buffer instead of a new
    // one each time (nine megabytes, which the sanitizers' allocator maps
    // and the kernel clears afresh for each). False, and out empty, when it
    // cannot be read.
    bool GetArea(int x, int y, int width, int height, std::vector<uint32_t>& out);
    // A screen rectangle read in one request, for a look over many pixels of
    // it: one X round trip instead of one per pixel, and every pixel of one
    // moment. At reads a pixel by its screen place; outside the rectangle or
    // the screen it is 0, as GetPixel reads it there.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint32_t At(int screenX, int screenY) const;
    };
    Area ReadArea(int x, int y, int width, int height);
    // The window the window manager reports as active (0: none), and the
    // title it shows for a window (its visible name, else the name it set).
    unsigned long ActiveWindow();
    std::string GetTitle(unsigned long window);
    // The window's older title property (WM_NAME), which window managers
    // without the newer one read, as UTF-8 ("" when it is in neither Latin-1
    // nor UTF-8).
    std::string PlainTitle(unsigned long window);
    // The top-level windows the window manager manages, bottom to top.
    std::vector<unsigned long> Stacking();
    // The state the window manager keeps in the window's WM_STATE: 1 normal,
    // 3 iconic (minimised), 0 withdrawn or none.
    long WmState(unsigned long window);
    // Where a window is on the screen, and whether it is mapped.
    bool Geometry(unsigned long window, int& x, int& y, int& width, int& height);

    // A round trip through the window manager: once it answers a request
    // for the frame extents of a window of the test's own, it has handled
    // everything the display sent it before (a raise, a click, a window
    // shown). step runs while waiting (the program's loop); false when no
    // answer came within the bound.
    bool WmRoundTrip(const std::function<void()>& step = [] {});

    // Calls step and checks done until it holds or timeout passes; true when it held.
    static bool Until(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds timeout = kWaitBound);

private:
    void Start(const Options& o);
    void Stop();
    // A screen block read through the shared segment into out; false when
    // there is none (the caller reads through the connection).
    bool SharedRead(int x, int y, int width, int height, std::vector<uint32_t>& out);
    void* display_ = nullptr;  // Display*
    // Screen reads through memory shared with the server (MIT-SHM), made at
    // the first read; none when the server does not offer it.
    struct SharedGrab;
    std::unique_ptr<SharedGrab> shared_;
    bool sharedTried_ = false;
    int screenW_ = 0, screenH_ = 0;
    pid_t xvfb_ = 0;
    pid_t wm_ = 0;
    std::string name_;
    std::string why_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;

    // ---- screen grabs
public:
    // Writes the whole screen as a binary PPM (P6) file, for a test to keep
    // what it saw; false when nothing could be read or written.
    bool SaveScreen(const std::string& path);
    // When the running test has failed: the screen as it is now, kept as the
    // test's artefact (testing/FailureArtefacts.h) once per test, and named
    // on the output. The desktop does it itself as it stops; a rig calls it
    // earlier when the screen is about to change (a program it ends).
    void KeepScreenOfFailure();
    // The server's windows, their map state and place, as text.
    std::string WindowTree();

private:
    std::string keptFor_;
};

}  // namespace kv::test
