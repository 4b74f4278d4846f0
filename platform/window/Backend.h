#pragma once
// What the window layer asks of the window system: real windows only for the
// top-level windows of its tree, their input as raw events, the screen, the
// pointer and the keyboard, cursors, and showing a composed frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/Compositor.h"
#include "platform/window/Types.h"

namespace kv::window {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// One input event of a real window. Coordinates are client pixels of that
// top-level window.
struct RawEvent {
    enum class Type {
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        KeyDown,
        KeyUp,
        DragOver,
        Drop,
        Activate,
        Deactivate,
        StateChange,
        CloseRequest,
        Expose,
        Moved,  // the window system moved the window: x, y are its new screen place
        Quit,
        TextInput,     // text: committed UTF-8 text
        Composition,   // text: the pre-edit text, delta: the cursor in characters
        PointerLeave,  // the pointer left the top-level window
    };
    Type type = Type::MouseMove;
    WindowId topLevel = kNoWindow;
    float x = 0;
    float y = 0;
    int32_t button = 0;
    int32_t shift = 0;
    int32_t keyCode = 0;
    int32_t character = 0;  // Windows-1252, key events only
    int32_t delta = 0;
    WindowState state = WindowState::Normal;
    std::vector<std::string> files;
    std::vector<std::string> urls;
    std::string text;  // TextInput and Composition only
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* GetName() const = 0;

    // Real windows, created hidden, in screen pixels.
    virtual void CreateTopLevel(WindowId id, const Rect& screenRect, WindowKind kind) = 0;
    virtual void DestroyTopLevel(WindowId id) = 0;
    virtual void SetTopLevelRect(WindowId id, const Rect& screenRect) = 0;
    virtual void ShowTopLevel(WindowId id, bool shown) = 0;
    // Raising without activation only restacks: the focus stays where it is.
    virtual void RaiseTopLevel(WindowId id, bool activate) = 0;
    virtual void LowerTopLevel(WindowId id) = 0;
    // Iconified by the window system; showing or raising it again restores it.
    virtual void MinimiseTopLevel(WindowId id) = 0;
    // Out of the task bar (when minimised), on top of the other windows and
    // active.
    virtual void RestoreTopLevel(WindowId id) = 0;
    // The window system keeps the window above its owner (kNoWindow: none)
    // and may treat it as the owner's dialog.
    virtual void SetTopLevelOwner(WindowId id, WindowId owner) = 0;
    virtual void SetAlwaysOnTop(WindowId id, bool onTop) = 0;
    // null: rectangular again.
    virtual void SetTopLevelShape(WindowId id, const gfx2d::Mask1* shape) = 0;
    virtual void SetTitle(WindowId id, const std::string& utf8) = 0;
    virtual void SetIcon(WindowId id, const gfx2d::SurfaceView& icon) = 0;
    virtual void FocusTopLevel(WindowId id) = 0;

    // Appends the events that arrived since the last call; animating: a
    // shown window moves by itself (for the frame notes of a driving test).
    virtual void Poll(std::vector<RawEvent>& out, bool animating) = 0;
    virtual Size ScreenSize() const = 0;
    virtual Point CursorPos() const = 0;      // screen pixels
    virtual int32_t ButtonState() const = 0;  // MouseButton bits held now
    virtual bool KeyDown(int32_t keyCode) const = 0;
    virtual int32_t Modifiers() const = 0;  // Modifier bits held now
    virtual void SetCursor(CursorKind kind) = 0;
    // A colour cursor from a 32-bit picture (alpha 0 is transparent).
    virtual void SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) = 0;

    // Shows the composed frame of one top-level window.
    virtual void Present(const Composition& frame) = 0;
    // The window is gone: drop what was kept for it (textures, frames).
    virtual void Forget(WindowId id) = 0;

    // ---- GL for module windows
    // Makes the layer's one GL context current on the calling thread; false
    // when the window system has none (yet).
    virtual bool MakeGlCurrent() { return false; }
    // True when frames are composed with GL in that context, so a window's GL
    // view is shown from a texture; otherwise a module puts its pixels into
    // the window's surface.
    virtual bool ComposesWithGl() const { return false; }

    // ---- text input, clipboard and pointer warp (a backend without them
    // takes no text, keeps no clipboard and leaves the pointer where it is)
    // Text input for a real window: its committed text and pre-edit arrive as
    // TextInput and Composition events; the input method's window is placed
    // at the caret (client pixels of that window).
    virtual void SetTextInput(WindowId /*topLevel*/, bool /*on*/, const Rect& /*caret*/) {}
    virtual void SetClipboardText(const std::string& /*utf8*/) {}
    virtual std::string ClipboardText() const { return {}; }
    // Moves the pointer to a screen point, as if the user had moved it.
    virtual void WarpPointer(Point /*screen*/) {}

    // ---- the screen and the keyboard before the program has a window
    // The screen's present picture (32-bit, opaque, screen pixels); false
    // where the window system does not let it be read.
    virtual bool ReadScreen(gfx2d::Surface& /*out*/) { return false; }
    // The key is held at this moment, whichever program has the keyboard;
    // a backend that cannot ask answers from the key events it saw.
    virtual bool KeyHeldNow(int32_t keyCode) const { return KeyDown(keyCode); }

    // ---- waiting for input (IdleWait.cpp)
    // Blocks until an event is pending or ms have passed; false when the
    // backend cannot wait on its events, and the caller sleeps instead.
    virtual bool WaitForEvent(uint32_t /*ms*/) { return false; }
};

}  // namespace kv::window
