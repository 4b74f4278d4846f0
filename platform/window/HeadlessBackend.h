#pragma once
// A window system without a display: it keeps what the layer asks of its real
// windows as a log and as state, composes every presented frame in memory, and
// replays input that a test queues in screen pixels.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/NativeBackend.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::window {

class HeadlessBackend : public NativeBackend {
public:
    struct NativeWindow : NativeState {
        bool minimised = false;
        bool shaped = false;
        std::string title;
        bool hasIcon = false;
        WindowId owner = kNoWindow;
    };

    explicit HeadlessBackend(Size screen = {1024, 768}) : screen_(screen) {}

    const char* GetName() const override { return "headless"; }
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
    Size ScreenSize() const override { return screen_; }
    Point CursorPos() const override { return cursor_; }
    int32_t ButtonState() const override { return buttons_; }
    int32_t Modifiers() const override;
    void SetCursor(CursorKind kind) override;
    void SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) override;
    void Present(const Composition& frame) override;
    void Forget(WindowId id) override;

    // ---- for tests
    void SetScreenSize(Size s) { screen_ = s; }
    // Input at a screen point goes to the topmost shown real window holding
    // it, as the window system would deliver it (shapes respected).
    void MouseMove(Point screen);
    void MouseDown(Point screen, int32_t button);
    void MouseUp(Point screen, int32_t button);
    void Wheel(Point screen, int32_t delta);
    void KeyPress(int32_t keyCode, int32_t character = 0);
    void KeyRelease(int32_t keyCode);
    void Drop(Point screen, std::vector<std::string> files, std::vector<std::string> urls = {});
    // An event for one real window, queued as it is.
    void Queue(RawEvent e) { queue_.push_back(std::move(e)); }
    // The window system makes a real window the active one by itself (a
    // task switcher, a pager), with no input to the program: the window
    // active before is told it lost the keyboard, this one that it has it.
    void ActivateByWindowSystem(WindowId id);

    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    const std::map<WindowId, NativeWindow>& Natives() const { return natives_; }
    // The last frame presented for a real window (empty surface if none).
    const gfx2d::Surface& GetFrame(WindowId id) const;
    int32_t PresentCount() const { return presents_; }
    CursorKind Cursor() const { return cursorKind_; }
    // The last colour cursor set (empty before any).
    const gfx2d::Surface& CursorPicture() const { return cursorPicture_; }
    Point CursorHotSpot() const { return cursorHot_; }
    // Bottom to top, always-on-top windows last.
    const std::vector<WindowId>& Stacking() const { return order_; }
    WindowId Focused() const { return focused_; }

private:
    WindowId NativeAt(Point screen) const;
    // Queues input for the topmost real window under a screen point, in that
    // window's own coordinates; nothing when no window holds the point.
    void QueueAt(Point screen, RawEvent e);
    // Queues key input for the focused real window (the topmost without one).
    void QueueKey(RawEvent e);
    void Pointer(RawEvent::Type t, Point screen, int32_t button);

    Size screen_;
    Point cursor_{};
    bool capsLock_ = false;  // toggled by each press of Caps Lock
    int32_t buttons_ = 0;
    std::vector<RawEvent> queue_;
    std::map<WindowId, NativeWindow> natives_;
    std::map<WindowId, gfx2d::Mask1> shapes_;
    std::vector<WindowId> order_;  // bottom to top
    std::vector<std::string> log_;
    int32_t presents_ = 0;
    CursorKind cursorKind_ = CursorKind::Arrow;
    gfx2d::Surface cursorPicture_;
    Point cursorHot_{};
    WindowId focused_ = kNoWindow;

public:
    // ---- GL for module windows: a display-less context, made on first use.
    bool MakeGlCurrent() override;

private:
    std::unique_ptr<OffscreenGlContext> gl_;

    // ---- text input, clipboard and pointer warp (HeadlessTextInput.cpp)
public:
    void SetTextInput(WindowId topLevel, bool on, const Rect& caret) override;
    void SetClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
    std::string ClipboardText() const override { return clipboard_; }
    // The pointer moves there and the move is queued as input.
    void WarpPointer(Point screen) override;

    // ---- for tests
    // While text input is on, a key press that types a character also queues
    // that character as committed text, as the window system does.
    bool TextInputOn() const { return textInputTop_ != kNoWindow; }
    // The caret place last given (client pixels of the text input window).
    Rect TextInputCaret() const { return textInputCaret_; }
    // Text committed by an input method, and its pre-edit text.
    void TypeText(const std::string& utf8);
    void Compose(const std::string& utf8, int32_t cursor);

private:
    void QueueText(RawEvent::Type type, const std::string& utf8, int32_t cursor);
    WindowId textInputTop_ = kNoWindow;
    Rect textInputCaret_{};
    std::string clipboard_;

    // ---- the screen's picture
public:
    // The picture set last, copied; false before any (as where the window
    // system does not let the screen be read).
    bool ReadScreen(gfx2d::Surface& out) override;
    // For tests: what the other programs show on the screen now (an empty
    // view: the screen cannot be read).
    void SetScreenPicture(const gfx2d::SurfaceView& picture);

private:
    gfx2d::Surface screenPicture_;

    // ---- waiting for input (IdleWait.cpp)
public:
    // Returns at once with input queued; otherwise the layer sleeps on its clock.
    bool WaitForEvent(uint32_t ms) override;
};

}  // namespace kv::window
