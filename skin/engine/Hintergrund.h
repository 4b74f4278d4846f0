#pragma once
// The background window: the application's own top-level window, with its
// caption and icon, parent of the main scene. Keys always reach the engine;
// mouse events reach the host as raw events only while switched on; coming
// back to the normal window state is the universal event "ResizeEvent".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/WindowLayer.h"
#include "skin/engine/QuicktipHost.h"

namespace kv::skin {

class ZkAppMaster2;

class Hintergrund : public window::WindowHandler, public QuicktipHost {
public:
    static constexpr const char* kSceneName = "Hintergrund";

    Hintergrund(window::WindowLayer& layer, int32_t twipsPerPixelX, int32_t twipsPerPixelY);
    ~Hintergrund() override;
    Hintergrund(const Hintergrund&) = delete;
    Hintergrund& operator=(const Hintergrund&) = delete;

    window::WindowId hWnd() const { return id_; }
    bool Visible() const { return layer_.IsVisible(id_); }
    void SetVisible(bool v) { layer_.Show(id_, v); }
    int32_t Left() const { return layer_.GetRect(id_).left * tppX_; }
    int32_t Top() const { return layer_.GetRect(id_).top * tppY_; }
    int32_t Width() const { return layer_.GetRect(id_).Width() * tppX_; }
    int32_t Height() const { return layer_.GetRect(id_).Height() * tppY_; }
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);  // twips
    void SetCaption(const std::string& windows1252);

    // Negative width or height takes the screen's; visibleflag has no effect.
    int32_t Init(bool visibleflag, int32_t x, int32_t y, int32_t Breite, int32_t height);
    // Loads a bitmap or icon file as the window's icon; false when it cannot.
    bool SetIcon(const std::string& path);
    void SetApplicationMaster(ZkAppMaster2* engine) { engine_ = engine; }
    void UpdateRect() { rect_ = layer_.ScreenRect(id_); }
    const gfx2d::Rect& CachedRect() const { return rect_; }
    void ActivateEvents() { mouseEvents_ = true; }
    void DeActivateEvents() { mouseEvents_ = false; }
    bool MouseEvents() const { return mouseEvents_; }
    void UnloadAll();

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnStateChange(window::WindowState s) override;

private:
    window::WindowLayer& layer_;
    int32_t tppX_, tppY_;
    window::WindowId id_;
    ZkAppMaster2* engine_ = nullptr;
    bool mouseEvents_ = false;
    gfx2d::Rect rect_{};

public:
    // Shows the text above the pointer (screen pixels) in this window's tip
    // box; nothing before LoadQuicktip. startX and startY are not used.
    int32_t ShowQuicktip(const std::string& qtText, int32_t CenterX, int32_t Centery, int32_t startX = -1,
                         int32_t startY = -1);
};

}  // namespace kv::skin
