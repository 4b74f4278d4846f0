#pragma once
// The window of one scene: a borderless window of the window layer with a
// retained picture that the elements draw into. It holds no element logic: it
// turns its input into calls on the engine, subject to its switches and to
// the modal block, matches shortcuts, and hosts the child windows of shaped
// elements. Places are kept in twips, as the engine reads and writes them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/WindowLayer.h"
#include "skin/engine/EngineTypes.h"
#include "skin/engine/QuicktipHost.h"
#include "skin/engine/RubberBandFrame.h"

namespace kv::skin {

class ZkAppMaster2;
class ZkElement;
class ZkInterface;
class ZkSceneWindow;

// The child window of a shaped element inside its scene window.
class ZkShapeBox : public window::WindowHandler {
public:
    ZkShapeBox(ZkSceneWindow& owner, window::WindowId id, int32_t index) : owner_(owner), id_(id), index_(index) {}
    window::WindowId hwnd() const { return id_; }
    int32_t Index() const { return index_; }
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnDrop(const window::DropEvent& e) override;

private:
    ZkSceneWindow& owner_;
    window::WindowId id_;
    int32_t index_;
};

struct ShortcutTarget {
    int16_t key = 0;    // key code, or mouse button 1 left, 2 right, 4 middle
    int16_t shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt; -1 any
    int32_t elementindex = 0;
    std::string message;
};

class ZkSceneWindow : public window::WindowHandler, public QuicktipHost {
public:
    static constexpr gfx2d::Color kFrameColour = 0xFF000000;

    ZkSceneWindow(window::WindowLayer& layer, int32_t twipsPerPixelX, int32_t twipsPerPixelY);
    ~ZkSceneWindow() override;
    ZkSceneWindow(const ZkSceneWindow&) = delete;
    ZkSceneWindow& operator=(const ZkSceneWindow&) = delete;

    // ---- public members
    bool Free = false;
    bool alwaysOnTop = false;
    bool freeMoveable = false;
    window::WindowId BGHwnd = window::kNoWindow;
    window::WindowId parent_Hwnd = window::kNoWindow;
    bool SendMausEvents = false;
    std::string mvarSceneName;
    int32_t mvarSceneIndex = 0;
    bool SendShortcuts = false;
    NameIndex<window::WindowId> ChildHwnds;
    bool ichDarfNichtSenden = false;

    // ---- the window
    window::WindowId hwnd() const { return id_; }
    window::WindowLayer& Layer() { return layer_; }
    bool Visible() const { return layer_.IsVisible(id_); }
    void SetVisible(bool v);
    // Place and size in twips (stored as whole pixels).
    int32_t left() const;
    int32_t top() const;
    int32_t width() const;
    int32_t height() const;
    void SetLeft(int32_t twips);
    void SetTop(int32_t twips);
    void SetWidth(int32_t twips);
    void SetHeight(int32_t twips);

    // The retained picture the elements draw into (scene client pixels), and
    // the call that has a drawn area shown.
    gfx2d::SurfaceView Picture() { return layer_.GetSurface(id_); }
    void Refresh(const gfx2d::Rect& area) { layer_.Invalidate(id_, area); }

    // ---- operations the engine calls
    void SetApplicationMaster(ZkAppMaster2* engine) { engine_ = engine; }
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetIndex(const std::string& scenename, int32_t sceneIndex);
    void UpdateRect();
    int32_t GetMyLeft() const { return rect_.left; }
    int32_t GetMyTop() const { return rect_.top; }
    int32_t GetMyRight() const { return rect_.right; }
    int32_t GetMyBottom() const { return rect_.bottom; }
    bool CheckRect(int32_t globalX, int32_t globalY);
    void ActivateEvents() { SendMausEvents = true; }
    void DeActivateEvents() { SendMausEvents = false; }
    void ActivateDragEvents() { dragEvents_ = true; }
    void DeActivateDragEvents() { dragEvents_ = false; }
    bool DoYouSendDragEvents() const { return dragEvents_; }
    void ActivateUniversalEvents() { universalEvents_ = true; }
    void DeActivateUniversalEvents() { universalEvents_ = false; }
    // Values up to, not including, the first missing one reach the engine.
    void Universalereignis(const std::string& EventName, const std::vector<std::optional<ZkValue>>& values);
    void AddShortcutTarget(int32_t elementindex, const std::string& message, int16_t key, int16_t Shift);
    void SendShortcutsToElements(bool send);
    int32_t CreateShapeBox(ZkElement* parentobject);
    // The rubber-band frame's four bars: made once, hidden at every call.
    void LoadPictureBoxes();
    void UnloadPictureBoxes();
    bool PictureBoxesLoaded() const { return pictureBoxesLoaded_; }
    // Arms the rubber-band frame at a scene point; -1 for a lock is the
    // scene's own edge, for a constant size none.
    void StartFrame(int32_t x, int32_t y, int32_t LockLeft, int32_t LockRight, int32_t LockTop, int32_t LockBottom,
                    int32_t constWidth = -1, int32_t constHeight = -1);
    // Ends the frame; its rectangle, left <= right and top <= bottom.
    void HideFrame(int32_t& frameLeft, int32_t& frameTop, int32_t& frameRight, int32_t& frameBottom);
    const RubberBandFrame& Frame() const { return frame_; }
    // Left, top, right and bottom bar; kNoWindow while no frame shows.
    const std::array<window::WindowId, 4>& FrameBars() const { return frameBars_; }
    void UnloadAll();

    // ---- for the engine and tests
    const std::vector<ShortcutTarget>& Shortcuts() const { return shortcuts_; }
    const std::vector<std::unique_ptr<ZkShapeBox>>& ShapeBoxes() const { return boxes_; }
    ZkElement* ShapeBoxOwner(int32_t n) const;
    ZkAppMaster2* Engine() const { return engine_; }
    ZkInterface* InterfaceObject() const { return interface_; }

    // ---- input from the window layer
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    // The window system's close (another program's close request, a window
    // manager's Alt+F4) asks as the program's close button does.
    void OnCloseRequest() override { layer_.RequestQuit(); }
    // Wheel turns reach the interface object while this window holds the
    // wheel slot.
    void OnWheel(const window::WheelEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnDragOver(const window::DropEvent& e) override;
    void OnDrop(const window::DropEvent& e) override;

private:
    // True when an entry matched (and its element was told).
    bool MatchShortcut(int32_t key, int32_t shift, float x, float y);
    void DestroyFrameBars();
    void ShowFrameBars();
    int32_t ToTwipsX(int32_t px) const { return px * tppX_; }
    int32_t ToTwipsY(int32_t px) const { return px * tppY_; }
    int32_t ToPixelsX(int32_t twips) const { return RoundHalfEven(double(twips) / tppX_); }
    int32_t ToPixelsY(int32_t twips) const { return RoundHalfEven(double(twips) / tppY_); }

    window::WindowLayer& layer_;
    int32_t tppX_, tppY_;
    window::WindowId id_;
    ZkAppMaster2* engine_ = nullptr;
    ZkInterface* interface_ = nullptr;
    bool universalEvents_ = false;
    bool dragEvents_ = false;
    bool pictureBoxesLoaded_ = false;
    RubberBandFrame frame_;
    std::array<window::WindowId, 4> frameBars_{window::kNoWindow, window::kNoWindow, window::kNoWindow,
                                               window::kNoWindow};
    gfx2d::Rect rect_{};  // cached screen rectangle
    std::vector<ShortcutTarget> shortcuts_;
    bool shortcutHandled_ = false;
    std::vector<std::unique_ptr<ZkShapeBox>> boxes_;  // entry n-1 is box n
    std::vector<ZkElement*> owners_;                  // entry n-1 owns box n
    // A call out to the engine may unload the skin and delete this window
    // (a quit button): handlers hold a weak reference and stop once it lapses.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    // Shows the text above the pointer (screen pixels) in this window's tip
    // box; nothing before LoadQuicktip. startX and startY are not used.
    int32_t ShowQuicktip(const std::string& qtText, int32_t CenterX, int32_t Centery, int32_t startX = -1,
                         int32_t startY = -1);
};

}  // namespace kv::skin
