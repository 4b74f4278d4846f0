#pragma once
// Window identifiers, input values and the handler through which a window
// receives its input. Button numbers and the modifier mask follow the skin's
// conventions (button 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt), key
// codes are the virtual key codes of KeyCodes.h.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx2d/Geometry.h"

namespace kv::window {

using gfx2d::Point;
using gfx2d::Rect;

// A window of the tree; 0 is no window. Ids are never reused within a layer,
// so a stale id finds nothing instead of another window.
using WindowId = uint32_t;
inline constexpr WindowId kNoWindow = 0;

enum MouseButton : int32_t { kButtonNone = 0, kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };
// kModCapsLock is Caps Lock toggled on, not a key held: only
// WindowLayer::Modifiers() reports it, while events carry the held keys
// alone, so shortcuts that compare the mask keep working with Caps Lock on.
enum Modifier : int32_t { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModCapsLock = 8 };

struct MouseEvent {
    int32_t button = 0;  // the button that changed; for moves, the buttons held
    int32_t shift = 0;
    float x = 0;  // client pixels of the receiving window
    float y = 0;
    // Presses of the same button in quick succession at about the same place:
    // 1 a single click, 2 a double click, and so on (0 for moves).
    int32_t clicks = 0;
};

struct WheelEvent {
    int32_t delta = 0;  // 120 per notch, positive away from the user
    int32_t shift = 0;
    float x = 0;
    float y = 0;
};

struct KeyEvent {
    int32_t keyCode = 0;  // virtual key code
    int32_t shift = 0;
    // The Windows-1252 character the key types, 0 when it types none (or one
    // outside that character set).
    int32_t character = 0;
};

// Text typed into a window with text input on, UTF-8.
struct TextInputEvent {
    std::string text;
};

// The input method's pre-edit text (UTF-8): shown by the window, never taken
// as input until the method commits it as a TextInputEvent.
struct CompositionEvent {
    std::string text;
    int32_t cursor = 0;  // in characters from the start of text
};

// Files or web links dropped on a window (or dragged over it).
struct DropEvent {
    std::vector<std::string> files;  // local paths, UTF-8
    std::vector<std::string> urls;
    int32_t button = 0;
    int32_t shift = 0;
    float x = 0;
    float y = 0;
};

enum class WindowState : int32_t { Normal = 0, Minimised = 1, Maximised = 2 };

// What a top-level window is to the window system. A popup (a context menu,
// a drop-down list, a tip outside its scene) takes no focus, has no task-bar
// entry and is closed when the program loses the focus.
// A cover (the picture that hides the start-up) lies above every other
// window, takes no focus, has no task-bar entry and stays while the program
// is without the focus.
enum class WindowKind : int32_t { Normal = 0, Popup = 1, Cover = 2 };

// Input of one window. Every handler is called on the thread that pumps the
// layer, from WindowLayer::pump(); handlers may call back into the layer.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    virtual void OnMouseDown(const MouseEvent&) {}
    virtual void OnMouseUp(const MouseEvent&) {}
    virtual void OnMouseMove(const MouseEvent&) {}
    // The pointer went on to another window, or off the program's windows:
    // what it lit (a hover, a tip) goes out.
    virtual void OnPointerLeave() {}
    virtual void OnWheel(const WheelEvent&) {}
    virtual void OnKeyDown(const KeyEvent&) {}
    virtual void OnKeyUp(const KeyEvent&) {}
    virtual void OnDragOver(const DropEvent&) {}
    virtual void OnDrop(const DropEvent&) {}
    virtual void OnActivate(bool /*active*/) {}
    virtual void OnStateChange(WindowState) {}
    virtual void OnCloseRequest() {}
    // A popup was hidden because the program lost the focus.
    virtual void OnPopupClosed() {}

    // ---- text input, composition and focus
    // Committed text of the keyboard or the input method; only the window
    // that switched text input on receives it (WindowLayer::StartTextInput).
    virtual void OnTextInput(const TextInputEvent&) {}
    // The input method's text still being composed; empty text ends it.
    virtual void OnComposition(const CompositionEvent&) {}
    // The window gained or lost the keyboard focus of the layer.
    virtual void OnFocusChange(bool /*gained*/) {}
};

// A view drawn with OpenGL by its owner. The compositor binds a framebuffer of
// the view's size and calls render(); the owner draws with the GL context
// current. The headless backend never calls it.
class GlView {
public:
    virtual ~GlView() = default;
    virtual void Render(int32_t width, int32_t height) = 0;
    // A texture of the layer's context that holds the view's last frame
    // (rows bottom first), which the compositor then samples as it is
    // instead of having Render copy it into a framebuffer of its own; 0 when
    // the view has none.
    virtual uint32_t FrameTexture() const { return 0; }
    // A view that can draw its frame at the present straight into the
    // window's buffer, where all of it shows and no later window overlaps
    // it, answers true; the compositor then calls DrawInPlace instead of
    // sampling a texture, and never Render. Elsewhere it is asked for its
    // texture as above, after PrepareTexture.
    virtual bool DrawsInPlace() const { return false; }
    // With the window's buffer bound, the viewport on the view's rectangle
    // and the scissor on the part to draw; the view keeps the rest of the
    // state as it found it.
    virtual void DrawInPlace(int32_t /*width*/, int32_t /*height*/) {}
    // Before a present that samples FrameTexture: a view that draws in
    // place where it can brings its texture up to date here.
    virtual void PrepareTexture() {}
};

// WaitArrow: an arrow with an hourglass (work going on behind a usable
// window); Hidden: no pointer is shown over the program's windows.
enum class CursorKind : int32_t {
    Arrow,
    Wait,
    Hand,
    SizeAll,
    SizeWE,
    SizeNS,
    IBeam,
    Crosshair,
    No,
    WaitArrow,
    SizeNESW,
    SizeNWSE,
    Hidden
};

}  // namespace kv::window
