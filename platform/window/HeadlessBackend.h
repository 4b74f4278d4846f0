#pragma once
// A window system without a display: it keeps what the layer asks of its real
// windows as a log and as state, composes every presented frame in memory, and
// replays input that a test queues in screen pixels.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/Backend.h"

namespace kv::window {

class HeadlessBackend : public Backend {
public:
    struct NativeWindow {
        Rect rect;
        bool shown = false;
        bool minimised = false;
        bool onTop = false;
        bool shaped = false;
        std::string title;
        bool hasIcon = false;
        WindowKind kind = WindowKind::Normal;
        WindowId owner = kNoWindow;
    };

    explicit HeadlessBackend(Size screen = {1024, 768}) : screen_(screen) {}

    const char* name() const override { return "headless"; }
    void createTopLevel(WindowId id, const Rect& r, WindowKind kind) override;
    void destroyTopLevel(WindowId id) override;
    void setTopLevelRect(WindowId id, const Rect& r) override;
    void showTopLevel(WindowId id, bool shown) override;
    void raiseTopLevel(WindowId id, bool activate) override;
    void lowerTopLevel(WindowId id) override;
    void minimiseTopLevel(WindowId id) override;
    void setTopLevelOwner(WindowId id, WindowId owner) override;
    void setAlwaysOnTop(WindowId id, bool onTop) override;
    void setTopLevelShape(WindowId id, const gfx2d::Mask1* shape) override;
    void setTitle(WindowId id, const std::string& utf8) override;
    void setIcon(WindowId id, const gfx2d::SurfaceView& icon) override;
    void focusTopLevel(WindowId id) override;
    void poll(std::vector<RawEvent>& out) override;
    Size screenSize() const override { return screen_; }
    Point cursorPos() const override { return cursor_; }
    int32_t buttonState() const override { return buttons_; }
    bool keyDown(int32_t keyCode) const override { return keys_.count(keyCode) != 0; }
    int32_t modifiers() const override;
    void setCursor(CursorKind kind) override;
    void setCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) override;
    void present(const Composition& frame) override;
    void forget(WindowId id) override;

    // ---- for tests
    void setScreenSize(Size s) { screen_ = s; }
    // Input at a screen point goes to the topmost shown real window holding
    // it, as the window system would deliver it (shapes respected).
    void mouseMove(Point screen);
    void mouseDown(Point screen, int32_t button);
    void mouseUp(Point screen, int32_t button);
    void wheel(Point screen, int32_t delta);
    void keyPress(int32_t keyCode, int32_t character = 0);
    void keyRelease(int32_t keyCode);
    void drop(Point screen, std::vector<std::string> files, std::vector<std::string> urls = {});
    // An event for one real window, queued as it is.
    void queue(RawEvent e) { queue_.push_back(std::move(e)); }

    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    const std::map<WindowId, NativeWindow>& natives() const { return natives_; }
    // The last frame presented for a real window (empty surface if none).
    const gfx2d::Surface& frame(WindowId id) const;
    int32_t presentCount() const { return presents_; }
    CursorKind cursor() const { return cursorKind_; }
    // The last colour cursor set (empty before any).
    const gfx2d::Surface& cursorPicture() const { return cursorPicture_; }
    Point cursorHotSpot() const { return cursorHot_; }
    // Bottom to top, always-on-top windows last.
    const std::vector<WindowId>& stacking() const { return order_; }
    WindowId focused() const { return focused_; }

private:
    WindowId nativeAt(Point screen) const;
    void pointer(RawEvent::Type t, Point screen, int32_t button);

    Size screen_;
    Point cursor_{};
    int32_t buttons_ = 0;
    std::set<int32_t> keys_;
    std::vector<RawEvent> queue_;
    std::map<WindowId, NativeWindow> natives_;
    std::map<WindowId, gfx2d::Mask1> shapes_;
    std::vector<WindowId> order_;  // bottom to top
    std::map<WindowId, gfx2d::Surface> frames_;
    std::vector<std::string> log_;
    int32_t presents_ = 0;
    CursorKind cursorKind_ = CursorKind::Arrow;
    gfx2d::Surface cursorPicture_;
    Point cursorHot_{};
    WindowId focused_ = kNoWindow;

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
};

}  // namespace kv::window
