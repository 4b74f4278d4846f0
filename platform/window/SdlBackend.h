#pragma once
// Real windows through SDL2 with one OpenGL context shared by all of them;
// every present composes the window's tree with the GL compositor. Shaped
// top-level windows use the window system's shaping where the video driver
// offers it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/window/Backend.h"
#include "platform/window/GlCompositor.h"

struct SDL_Window;
struct SDL_Cursor;

namespace kv::window {

class SdlBackend : public Backend {
public:
    // Throws std::runtime_error when SDL video cannot start.
    SdlBackend();
    ~SdlBackend() override;

    const char* name() const override { return "sdl2"; }
    void createTopLevel(WindowId id, const Rect& r) override;
    void destroyTopLevel(WindowId id) override;
    void setTopLevelRect(WindowId id, const Rect& r) override;
    void showTopLevel(WindowId id, bool shown) override;
    void raiseTopLevel(WindowId id, bool activate) override;
    void setAlwaysOnTop(WindowId id, bool onTop) override;
    void setTopLevelShape(WindowId id, const gfx2d::Mask1* shape) override;
    void setTitle(WindowId id, const std::string& utf8) override;
    void setIcon(WindowId id, const gfx2d::SurfaceView& icon) override;
    void focusTopLevel(WindowId id) override;
    void poll(std::vector<RawEvent>& out) override;
    Size screenSize() const override;
    Point cursorPos() const override;
    int32_t buttonState() const override;
    bool keyDown(int32_t keyCode) const override { return keys_.count(keyCode) != 0; }
    int32_t modifiers() const override;
    void setCursor(CursorKind kind) override;
    void present(const Composition& frame) override;
    void forget(WindowId id) override;

    // Keeps a copy of every presented frame (read back from GL) for screenshots.
    void setCaptureFrames(bool on) { capture_ = on; }
    const gfx2d::Surface* capturedFrame(WindowId id) const;
    GlCompositor& compositor() { return *compositor_; }
    // SDL key symbol to virtual key code (0 when it has none).
    static int32_t keyCodeFromSdl(int32_t sdlKey);

private:
    struct Native {
        SDL_Window* window = nullptr;
        Rect rect;
        bool shaped = false;
        bool shown = false;
    };
    SDL_Window* makeWindow(WindowId id, const Rect& r, bool shaped);
    WindowId idOf(uint32_t sdlWindowId) const;

    std::map<WindowId, Native> natives_;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlCompositor> compositor_ = std::make_unique<GlCompositor>();
    std::set<int32_t> keys_;
    std::map<int, SDL_Cursor*> cursors_;
    bool capture_ = false;
    std::map<WindowId, gfx2d::Surface> frames_;
    // Windows gone while no real window was left to make the context current
    // on: their GL names are deleted with the next frame.
    std::vector<WindowId> pendingForget_;
};

}  // namespace kv::window
