#pragma once
// Real windows through SDL2 with one OpenGL context shared by all of them;
// every present composes the window's tree with the GL compositor. On X the
// shape extension cuts the GL windows themselves (input passes through the
// cut-away parts), and restacking and the owner hint go to the window manager
// directly, so that raising never activates.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/FrameNotes.h"
#include "platform/window/GlCompositor.h"
#include "platform/window/NativeBackend.h"
#include "platform/window/X11Support.h"

struct SDL_Window;
struct SDL_Cursor;

namespace kv::window {

class SdlBackend : public NativeBackend {
public:
    // Throws std::runtime_error when SDL video cannot start.
    SdlBackend();
    ~SdlBackend() override;

    const char* GetName() const override { return "sdl2"; }
    void CreateTopLevel(WindowId id, const Rect& r, WindowKind kind) override;
    void DestroyTopLevel(WindowId id) override;
    void SetTopLevelRect(WindowId id, const Rect& r) override;
    void ShowTopLevel(WindowId id, bool shown) override;
    void RaiseTopLevel(WindowId id, bool activate) override;
    void LowerTopLevel(WindowId id) override;
    void MinimiseTopLevel(WindowId id) override;
    void RestoreTopLevel(WindowId id) override;
    void SetTopLevelOwner(WindowId id, WindowId owner) override;
    void SetAlwaysOnTop(WindowId id, bool onTop) override;
    void SetTopLevelShape(WindowId id, const gfx2d::Mask1* shape) override;
    void SetTitle(WindowId id, const std::string& utf8) override;
    void SetIcon(WindowId id, const gfx2d::SurfaceView& icon) override;
    void FocusTopLevel(WindowId id) override;
    void Poll(std::vector<RawEvent>& out, bool animating) override;
    Size ScreenSize() const override;
    Point CursorPos() const override;
    int32_t ButtonState() const override;
    int32_t Modifiers() const override;
    void SetCursor(CursorKind kind) override;
    void SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) override;
    void Present(const Composition& frame) override;
    void Forget(WindowId id) override;

    // Keeps a copy of every presented frame (read back from GL) for screenshots.
    void SetCaptureFrames(bool on) { capture_ = on; }
    const gfx2d::Surface* CapturedFrame(WindowId id) const;
    GlCompositor& Compositor() { return *compositor_; }
    // SDL key symbol to virtual key code. A key with no code of its own that
    // types a Windows-1252 character gets that character, upper case (as the
    // letters have theirs); 0 for the rest.
    static int32_t KeyCodeFromSdl(int32_t sdlKey);
    // A Unicode code point as Windows-1252, 0 when the set has no such character.
    static int32_t Cp1252FromUnicode(uint32_t codePoint);
    // The X display and window of a real window (nothing off X), for tests.
    bool X11Handles(WindowId id, void*& display, unsigned long& window) const;

private:
    struct Native : NativeState {
        SDL_Window* window = nullptr;
        bool drawFailed = false;  // reported once
        // The window's back buffer holds the last frame (it was copied to
        // the screen, not swapped), and the screen shows the last frame (not
        // exposed since): a frame may then draw and copy only what changed.
        bool backKept = false;
        bool screenKept = false;
    };
    // Copies part of a window's back buffer to the screen, when the GL
    // offers that (nullptr: frames are swapped whole).
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer CopySubBufferFor(void* display);
    CopySubBuffer copySubBuffer_ = nullptr;
    bool copySubBufferChecked_ = false;
    SDL_Window* MakeWindow(WindowId id, const Rect& r, WindowKind kind);
    WindowId IdOf(uint32_t sdlWindowId) const;
    // The window a key event belongs to (SDL's window for it given).
    WindowId KeyWindowOf(uint32_t sdlWindowId) const;

    std::map<WindowId, Native> natives_;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlCompositor> compositor_ = std::make_unique<GlCompositor>();
    std::map<int, SDL_Cursor*> cursors_;
    SDL_Cursor* pictureCursor_ = nullptr;
    bool capture_ = false;
    // Windows gone while no real window was left to make the context current
    // on: their GL names are deleted with the next frame.
    std::vector<WindowId> pendingForget_;
    // How far the program has drawn, for a test that drives it (off unless
    // the environment names a file).
    FrameNotes frameNotes_;
    // The modifier keys held as of the event being translated: SDL's own
    // state is that after every event already queued, so a Shift let go
    // right after a click would otherwise reach the click as let go.
    int heldMods_ = 0;  // SDL_Keymod

public:
    // ---- GL for module windows: the context every real window shares.
    bool MakeGlCurrent() override;
    bool ComposesWithGl() const override { return true; }

    // ---- text input, clipboard and pointer warp (SdlTextInput.cpp)
public:
    void SetTextInput(WindowId topLevel, bool on, const Rect& caret) override;
    void SetClipboardText(const std::string& utf8) override;
    std::string ClipboardText() const override;
    void WarpPointer(Point screen) override;

    // ---- waiting for input (IdleWait.cpp)
    bool WaitForEvent(uint32_t ms) override;

    // ---- the screen and the keyboard before the program has a window,
    // through a connection of its own to the X server (off X: none)
    bool ReadScreen(gfx2d::Surface& out) override;
    bool KeyHeldNow(int32_t keyCode) const override;

private:
    bool OnX11() const;
    mutable x11::Connection x11_;
};

}  // namespace kv::window
