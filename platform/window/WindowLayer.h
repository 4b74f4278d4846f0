#pragma once
// The window tree of the user interface. Only top-level windows are real
// windows of the window system; every child is a virtual window of this tree
// with its rectangle (in its parent's client pixels), an optional shape, a
// place among its siblings, visibility, a retained backing surface and a
// handler for its input. A top-level window shows its own surface and those of
// its shown descendants composed in paint order; only windows whose surface
// changed are uploaded again.
//
// Thread rule: one thread (the user-interface thread, the first that calls)
// makes every call and runs pump(); handlers run inside pump() and may call
// back into the layer. Nothing here is guarded against other threads, Post
// included.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ThreadCheck.h"
#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Region.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/Backend.h"
#include "platform/window/Clock.h"
#include "platform/window/Types.h"
#include "platform/window/WindowRef.h"

namespace kv::window {

class WindowLayer {
public:
    // The layer takes the backend; a null clock means a SteadyClock of its own.
    explicit WindowLayer(std::unique_ptr<Backend> backend, Clock* clock = nullptr);
    ~WindowLayer();
    WindowLayer(const WindowLayer&) = delete;
    WindowLayer& operator=(const WindowLayer&) = delete;

    Backend& GetBackend() { return *backend_; }
    Clock& GetClock() { return *clock_; }
    uint32_t NowMs() const { return clock_->NowMs(); }

    // ---- the tree
    // A hidden window; parent kNoWindow makes a top-level window, whose rect is
    // in screen pixels. The backing surface takes the rectangle's size and the
    // background colour.
    WindowId Create(WindowId parent, const Rect& rect, const std::string& name = {},
                    gfx2d::Color background = 0xFF000000);
    // Destroys the window and its descendants.
    void Destroy(WindowId id);
    bool Exists(WindowId id) const { return nodes_.count(id) != 0; }
    WindowId Parent(WindowId id) const;
    // Children bottom to top.
    std::vector<WindowId> GetChildren(WindowId id) const;
    // Top-level windows bottom to top (always-on-top ones last).
    const std::vector<WindowId>& TopLevels() const { return topOrder_; }
    WindowId TopLevelOf(WindowId id) const;
    // New parent (kNoWindow: top level). The rectangle keeps its numbers, now
    // read in the new parent's coordinates; the window goes on top of its new
    // siblings.
    void SetParent(WindowId id, WindowId newParent);
    void SetName(WindowId id, const std::string& name);
    std::string GetName(WindowId id) const;

    // ---- place, order, visibility
    void SetRect(WindowId id, const Rect& rect);
    Rect GetRect(WindowId id) const;
    Rect ScreenRect(WindowId id) const;
    Point ClientToScreen(WindowId id, Point p) const;
    void Show(WindowId id, bool visible);
    bool IsVisible(WindowId id) const;               // its own flag
    bool IsShown(WindowId id) const;                 // it and every ancestor visible
    void Raise(WindowId id, bool activate = false);  // top of its siblings
    void Lower(WindowId id);
    // A shown top-level window goes to the window system's task bar (child
    // windows are not minimised on their own).
    void Minimise(WindowId id);
    // A shown top-level window comes out of the task bar to the front, with
    // the focus (another start of the program asked for it).
    void Restore(WindowId id);
    void SetAlwaysOnTop(WindowId id, bool onTop);
    bool AlwaysOnTop(WindowId id) const;
    // A window that lets input through to what lies below it (tips, bars).
    void SetInputTransparent(WindowId id, bool transparent);
    // A click into the window or one of its descendants that do not take the
    // focus themselves gives it the focus (scene windows, as a click
    // activates a form).
    void SetFocusOnClick(WindowId id, bool takesFocus);
    // Top-level windows only; set before the window is first shown (a real
    // window is made again for a change later).
    void SetKind(WindowId id, WindowKind kind);
    WindowKind GetKind(WindowId id) const;
    // Top-level windows: kept above their owner by the window system, which
    // never needs the window raised (and so activated) to keep it there.
    void SetOwner(WindowId id, WindowId owner);
    WindowId GetOwner(WindowId id) const;
    void SetTitle(WindowId id, const std::string& utf8);
    std::string GetTitle(WindowId id) const;
    void SetIcon(WindowId id, const gfx2d::SurfaceView& icon);

    // ---- shape
    // The window covers only the set bits of the mask (window-local pixels).
    void SetShape(WindowId id, gfx2d::Mask1 mask);
    void SetShape(WindowId id, const gfx2d::Region& region);
    void ClearShape(WindowId id);
    const gfx2d::Mask1* Shape(WindowId id) const;
    // In the window's rectangle and its shape (window-local pixels).
    bool Covers(WindowId id, int32_t x, int32_t y) const;

    // ---- drawing
    // The backing surface (32-bit, window-local); draw into it, then invalidate.
    gfx2d::SurfaceView GetSurface(WindowId id);
    void Invalidate(WindowId id);
    void Invalidate(WindowId id, const Rect& local);
    void SetGlView(WindowId id, GlView* view);
    // Composes and presents every top-level window that changed.
    void Render();
    // Composes and presents this window's top-level window now.
    void RepaintNow(WindowId id);
    // What a top-level window shows, for backends and tests.
    Composition GetComposition(WindowId topLevel) const;

    // ---- input
    void SetHandler(WindowId id, WindowHandler* handler);
    // The window's handler; null when it has none (or there is no such window).
    WindowHandler* HandlerOf(WindowId id) const;
    // Handles every pending event, then renders. Returns false after a quit
    // request of the window system.
    bool Pump();
    // Makes the next Pump answer false, as a quit request of the window
    // system does: a window whose close request means "end the program"
    // (the window system's close of a scene window) asks through it.
    void RequestQuit() { quitRequested_ = true; }
    WindowId WindowAt(Point screen) const;
    // The end of a drag inside the program: files or links dropped at a
    // screen point reach the window there as a drop from outside would.
    // False when no window of the program lies there.
    bool DropAt(Point screen, std::vector<std::string> files, std::vector<std::string> urls);
    WindowId Focus() const { return focus_; }
    void SetFocus(WindowId id);
    WindowId Capture() const { return capture_; }
    void SetCapture(WindowId id);
    void ReleaseCapture();
    Size ScreenSize() const { return backend_->ScreenSize(); }
    Point CursorPos() const { return backend_->CursorPos(); }
    int32_t ButtonState() const { return backend_->ButtonState(); }
    bool KeyDown(int32_t keyCode) const { return backend_->KeyDown(keyCode); }
    int32_t Modifiers() const { return backend_->Modifiers(); }
    // The key held at this moment, also while another program has the
    // keyboard (the start-up asks before it shows a window of its own).
    bool KeyHeldNow(int32_t keyCode) const { return backend_->KeyHeldNow(keyCode); }
    // The screen's present picture, 32-bit; false (out untouched) where it
    // cannot be read.
    bool ReadScreen(gfx2d::Surface& out) { return backend_->ReadScreen(out); }
    void SetCursor(CursorKind kind) { backend_->SetCursor(kind); }
    // A colour cursor for every window of the program (alpha 0 transparent).
    void SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) {
        backend_->SetCursorPicture(picture, hotSpot);
    }
    // True while one of the program's real windows has the focus.
    bool ProgramActive() const;

    // Presses closer than this in time and place count as one multiple click.
    static constexpr uint32_t kMultiClickMs = 500;
    static constexpr int32_t kMultiClickSlop = 2;
    // Popups close once the program has been without the focus this long (the
    // focus moving between two of its windows passes through "none").
    static constexpr uint32_t kPopupCloseDelayMs = 100;

    // One line per window, depth-first in paint order: name, parent-relative
    // and screen rectangle, visibility, always-on-top, shape bits set.
    std::string Dump() const;

private:
    struct Node {
        WindowId id = kNoWindow;
        WindowId parent = kNoWindow;
        std::vector<WindowId> children;
        std::string name;
        std::string title;
        Rect rect;
        bool visible = false;
        bool alwaysOnTop = false;
        bool inputTransparent = false;
        bool takesFocus = false;
        bool active = false;             // the window system's focus is in this real window
        WindowId lastFocus = kNoWindow;  // top-level windows: the window in it that had the focus last
        WindowKind kind = WindowKind::Normal;
        WindowId owner = kNoWindow;
        bool native = false;  // a real window exists (made when first shown)
        gfx2d::Mask1 shape;
        bool shaped = false;
        gfx2d::Surface surface;
        gfx2d::Surface icon;
        gfx2d::Color background = 0xFF000000;
        Rect dirty;
        bool fullUpload = true;
        WindowHandler* handler = nullptr;
        GlView* gl = nullptr;
        bool animating = false;  // its content moves without input
    };

    Node* Find(WindowId id);
    const Node* Find(WindowId id) const;
    void Detach(Node& n);
    void AttachOnTop(Node& n, WindowId parent);
    void MakeNative(Node& n);
    void SortTopOrder();
    void MarkTopDirty(WindowId id);
    void ResizeSurface(Node& n);
    void Collect(const Node& n, Point origin, Rect clip, const gfx2d::Mask1* clipShape, Point clipOrigin,
                 Composition& out) const;
    void MarkSubtreeFull(Node& n);
    void ClosePopupsIfInactive();
    WindowId HitTest(WindowId id, Point local) const;
    void Dispatch(const RawEvent& e);
    // Notes the window the pointer is over now; the one it left hears so.
    void PointerOver(WindowId id);
    void DestroyRec(WindowId id);
    void DumpRec(const Node& n, int depth, std::string& out) const;

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Clock> ownClock_;
    Clock* clock_;
    std::map<WindowId, Node> nodes_;
    std::vector<WindowId> topOrder_;
    std::map<WindowId, bool> topDirty_;
    WindowId nextId_ = 1;
    mutable ThreadRole ui_;  // every lookup of a window checks it
    WindowId focus_ = kNoWindow;
    // The top-level window the program gave the focus to, until the window
    // system reports an activation or the user presses in another window:
    // the window system hands the keyboard over some time after it made the
    // window active, and keys typed meanwhile still come to the old one.
    WindowId focusAsked_ = kNoWindow;
    WindowId capture_ = kNoWindow;
    WindowId pressCapture_ = kNoWindow;  // implicit capture while a button is held
    WindowId pointerOver_ = kNoWindow;   // the window the last pointer event went to
    int32_t buttonsHeld_ = 0;
    // The last press, for multiple clicks.
    WindowId lastPressTarget_ = kNoWindow;
    int32_t lastPressButton_ = 0;
    Point lastPressAt_{};
    uint32_t lastPressMs_ = 0;
    int32_t clicks_ = 0;
    bool inactiveSince_ = false;  // a real window lost the focus; popups close if none regains it
    uint32_t inactiveSinceMs_ = 0;

    // ---- references and GL for module windows
public:
    // The layer's reference to a window, kept for the layer's life (null for
    // a window that does not exist); the same address for every call.
    const WindowRef* Ref(WindowId id);
    // The layer's one GL context current on the calling thread (see Backend).
    bool MakeGlCurrent() { return backend_->MakeGlCurrent(); }
    bool ComposesWithGl() const { return backend_->ComposesWithGl(); }

private:
    std::map<WindowId, std::unique_ptr<WindowRef>> refs_;

    // ---- text input, focus notices, clipboard and pointer warp (TextInput.cpp)
public:
    // The window takes typed text and the input method's composition while it
    // has the focus; the input method's window goes to the caret (the window's
    // local pixels). Called again, it only moves that place. Text input ends
    // with StopTextInput, when the focus leaves the window, or with the window.
    void StartTextInput(WindowId id, const Rect& caret);
    void StopTextInput(WindowId id);
    WindowId TextInputWindow() const { return textInput_; }
    void SetClipboardText(const std::string& utf8) { backend_->SetClipboardText(utf8); }
    std::string ClipboardText() const { return backend_->ClipboardText(); }
    // Moves the pointer to a screen point (the move arrives as input).
    void WarpPointer(Point screen) { backend_->WarpPointer(screen); }

private:
    // Moves the focus and tells the window that lost it, then the one that got it.
    void ChangeFocus(WindowId id);
    // The window system made a top-level window the active one: unless the
    // focus is in it already (or in a shown popup), it goes back to the shown
    // window in it that had the focus last, else to none.
    void FocusActivated(WindowId top);
    void DispatchText(const RawEvent& e);
    // Whether input arriving at the real window `top` was typed while the
    // window system has not yet handed the keyboard to another window the
    // program focused: it is then the focused window's.
    bool HandingOverFrom(WindowId top) const;
    WindowId textInput_ = kNoWindow;

    // ---- posted calls (PostedCalls.cpp)
public:
    // Runs call at the next pump, after that pump's input, in the order
    // posted; never inside Post itself. A call posted while the queue runs
    // waits for the pump after.
    void Post(std::function<void()> call);
    std::size_t PostedCount() const { return posted_.size(); }

private:
    void RunPosted();
    std::deque<std::function<void()>> posted_;

    // ---- waiting for input (IdleWait.cpp)
public:
    // Waits until the window system has input for the program or ms have
    // passed; returns at once while posted calls wait for the next pump.
    void WaitForInput(uint32_t ms);
    // Events dispatched by Pump since the layer was made; a pass compares it
    // to know whether it saw input.
    uint64_t EventsDispatched() const { return eventsDispatched_; }

private:
    uint64_t eventsDispatched_ = 0;
    bool quitRequested_ = false;

    // ---- windows that move by themselves (WindowAnimating.cpp)
public:
    // A window whose content moves without input (a view flying in) asks
    // the program to go on drawing it; a program that rests while nothing
    // happens reads this before it rests. Forgotten with the window.
    void SetAnimating(WindowId id, bool on);
    // Some shown window animates.
    bool Animating() const;
};

}  // namespace kv::window
