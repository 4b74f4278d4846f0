#pragma once
// The base of the wave editor's window toolkit. Every visible thing is a
// widget: a windowless child drawn into the nearest ancestor that owns a
// picture (its surface), or a frame window (FrameWindow) with a window of
// the window layer. Widgets are laid out by anchors when their parent's size
// changes, hit-tested (by mask for masked surfaces), drawn through draw
// contexts and presented up the tree to their frame.
//
// Ownership: a widget owns its surface, saved background, text and hook; its
// parent only lists it. Whoever created a child frees it; a widget leaves its
// parent's list when destroyed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/WidgetEvent.h"
#include "gfx/picturekit/Picture.h"

namespace kv::toolkit {

class Toolkit;

class Widget {
public:
    // Show states; 3 (maximise) and 4 (restore) are requests stored as 1.
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kVisible = 1;
    static constexpr int32_t kMinimised = 2;
    static constexpr Point kMinSize{4, 4};
    static constexpr Point kMaxSize{4096, 3072};
    // The command code that destroys a widget.
    static constexpr int32_t kDestroyCommand = 0x8000000;

    Widget() = default;
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // ---- what the owner calls
    // A windowless child of parent with rect in the parent's content
    // coordinates; style ~0u keeps the current style. False when there is no
    // parent or OnCreate refuses.
    virtual bool Create(const Rect& rect, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue);
    // False (nothing destroyed) when this widget or a descendant refuses to
    // close.
    virtual bool Destroy();
    virtual void SetShowState(int32_t state, bool redraw);
    virtual void Enable(bool enable, bool redraw);
    virtual void SetFocus();
    virtual void SetText(std::string text) { text_ = std::move(text); }
    virtual void Move(const Rect& rect, bool redraw);
    virtual void SetOrigin(Point origin, bool redraw);
    virtual void ScrollBy(Point delta, bool apply);
    void SetHook(WidgetHook hook) { hook_ = std::move(hook); }

    // ---- drawing
    virtual void RedrawRect(const Rect& rect);
    void Redraw() { RedrawRect(OwnArea()); }
    virtual void PresentRect(const Rect& rect);
    void Present() { PresentRect(OwnArea()); }
    virtual void RedrawTree(const Rect& rect);
    void RedrawTreeAll() { RedrawTree(OwnArea()); }
    // A context whose clip is rect (own drawing coordinates), on the nearest
    // surface up the tree; none when no ancestor has one.
    virtual std::optional<WidgetDrawContext> GetDrawContextFor(const Rect& rect) const;
    std::optional<WidgetDrawContext> GetDrawContext() const { return GetDrawContextFor(OwnArea()); }
    virtual bool RestoreBackground(const Rect& rect);
    virtual void SaveBackground();

    // ---- events, overridden by subclasses (the default asks the hook)
    virtual int32_t Tick() { return Ask(EventKind::Tick); }
    virtual int32_t OnActivate(bool active) { return Ask(EventKind::Activate, active ? 1 : 0); }
    virtual int32_t OnChar(int32_t character);
    virtual bool CanClose();
    virtual int32_t OnCreate(int32_t creationValue);
    virtual int32_t OnDestroy();
    virtual int32_t DragQuery(DragData& data, Point start);
    virtual int32_t Drop(DragData* data, Point point, bool move);
    virtual int32_t OnEnable(bool enable) { return Ask(EventKind::Enable, enable ? 1 : 0); }
    virtual int32_t OnPaint(const WidgetDrawContext& context);
    virtual int32_t OnPaintOver(const WidgetDrawContext& context);
    // Own coordinates.
    virtual bool HitTest(Point point);
    virtual int32_t OnCreated() { return Ask(EventKind::Created); }
    virtual int32_t OnKeyDown(int32_t modifiers, int32_t key, int32_t scan);
    virtual int32_t OnKeyUp(int32_t modifiers, int32_t key, int32_t scan);
    virtual int32_t OnFocusLost(Widget* newFocus);
    virtual int32_t OnLButtonDblClk(int32_t modifiers, Point p) {
        return AskMouse(EventKind::LButtonDblClk, modifiers, p);
    }
    virtual int32_t OnLButtonDown(int32_t modifiers, Point p) { return AskMouse(EventKind::LButtonDown, modifiers, p); }
    virtual int32_t OnLButtonUp(int32_t modifiers, Point p) { return AskMouse(EventKind::LButtonUp, modifiers, p); }
    virtual int32_t OnMButtonDblClk(int32_t modifiers, Point p) {
        return AskMouse(EventKind::MButtonDblClk, modifiers, p);
    }
    virtual int32_t OnMButtonDown(int32_t modifiers, Point p) { return AskMouse(EventKind::MButtonDown, modifiers, p); }
    virtual int32_t OnMButtonUp(int32_t modifiers, Point p) { return AskMouse(EventKind::MButtonUp, modifiers, p); }
    virtual int32_t OnMouseEnter();
    virtual int32_t OnMouseLeave();
    virtual int32_t OnMouseMove(int32_t modifiers, Point p) { return AskMouse(EventKind::MouseMove, modifiers, p); }
    virtual int32_t OnMouseWheel(int32_t modifiers, Point p, uint32_t delta);
    virtual int32_t OnMoved(Point topLeft);
    virtual int32_t OnReleaseOutside() { return Ask(EventKind::ReleaseOutside); }
    virtual int32_t DragOver(DragData& data, Point p);
    virtual int32_t GetTooltip(TooltipRecord& record);
    virtual int32_t OnRButtonDblClk(int32_t modifiers, Point p) {
        return AskMouse(EventKind::RButtonDblClk, modifiers, p);
    }
    virtual int32_t OnRButtonDown(int32_t modifiers, Point p) { return AskMouse(EventKind::RButtonDown, modifiers, p); }
    virtual int32_t OnRButtonUp(int32_t modifiers, Point p) { return AskMouse(EventKind::RButtonUp, modifiers, p); }
    virtual int32_t OnCaptureEnd() { return Ask(EventKind::CaptureEnd); }
    virtual int32_t OnCaptureStart() { return Ask(EventKind::CaptureStart); }
    // Leaves index as it is (the caller starts it at 0, the arrow).
    virtual void GetCursorShape(int32_t& index) { (void)index; }
    virtual int32_t AcceptFocus(Widget* asker);
    virtual int32_t OnSize(Point size);
    virtual void AdjustSize(Point& size);
    virtual int32_t OnShow(bool visible) { return Ask(EventKind::Show, visible ? 1 : 0); }
    virtual bool HasOwnWindow() const { return false; }
    // (code, value) to this widget, then its children in list order; true
    // when handled.
    bool Command(int32_t code, intptr_t value);

    // Takes rect without changing the base rect (a frame's layout): the
    // background goes back, the size is clamped, own children follow from
    // their base rects; then OnSize when the size changed, OnMoved.
    void PlaceAt(const Rect& rect, bool redraw);
    // Children from their base rects for this widget at size.
    void LayoutChildrenFromBase(Point size, bool redraw);

    // ---- tree and state
    // The deepest visible, enabled child under point (own coordinates);
    // point ends in the result's content coordinates. Earlier siblings win.
    Widget* ChildAt(Point& point);
    Widget* GetParent() const { return parent_; }
    const std::vector<Widget*>& GetChildren() const { return children_; }
    bool IsCreated() const { return created_; }
    int32_t GetShowState() const { return showState_; }
    bool IsVisible() const { return showState_ == kVisible; }
    bool IsEnabled() const { return enabled_; }
    bool IsHovered() const { return hovered_; }
    uint32_t GetStyle() const { return style_; }
    const Rect& GetRect() const { return rect_; }
    const Rect& GetBaseRect() const { return baseRect_; }
    const Rect& GetClientRect() const { return clientRect_; }
    Point GetSize() const { return Point{rect_.Width(), rect_.Height()}; }
    Point GetOrigin() const { return origin_; }
    const std::string& GetText() const { return text_; }
    gfx::Picture* GetSurface() const { return surface_.get(); }
    void SetLimits(Point minSize, Point maxSize) {
        minSize_ = minSize;
        maxSize_ = maxSize;
    }
    void SetAnchors(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t denX, int32_t denY);
    void SetAlphaThreshold(int32_t threshold) { alphaThreshold_ = threshold; }
    void SetKeyTarget(bool keyTarget) { keyTarget_ = keyTarget; }
    bool IsKeyTarget() const { return keyTarget_; }
    Toolkit* GetToolkit() const { return toolkit_; }
    // The root of the tree (a frame, or a widget without parent).
    Widget* Root();
    // The nearest widget from this one up that has its own window.
    Widget* WindowWidget();
    void StartTimer(uint32_t period, bool startNow);
    void StopTimer();

protected:
    // (0, 0, width - 1, height - 1).
    Rect OwnArea() const { return Rect::OfSize(0, 0, rect_.Width(), rect_.Height()); }
    int32_t Ask(EventKind kind, int32_t value = 0, int32_t fallback = 0);
    int32_t AskMouse(EventKind kind, int32_t modifiers, Point p);
    int32_t AskEvent(WidgetEvent& e, int32_t fallback);
    int32_t AskDrag(EventKind kind, DragData* data, Point p, bool move);
    bool HasHook() const { return static_cast<bool>(hook_); }
    // The base key routing: hook, children in order, then self or parent.
    int32_t RouteKey(bool down, int32_t modifiers, int32_t key, int32_t scan);
    void LayoutChildren(Point delta);
    // A child's rect after its parent's size changed by delta.
    static Rect Anchored(const Widget& child, Rect from, Point delta);
    void SetRects(const Rect& rect) { rect_ = baseRect_ = rect; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    void SetBaseRect(const Rect& rect) { baseRect_ = rect; }
    void SetClientRect(const Rect& rect) { clientRect_ = rect; }
    void SetStoredShowState(int32_t state) { showState_ = state; }
    void SetStyle(uint32_t style) { style_ = style; }
    void SetEnabledFlag(bool enabled) { enabled_ = enabled; }
    void SetCreated(bool created) { created_ = created; }
    void SetToolkit(Toolkit* toolkit) { toolkit_ = toolkit; }
    void ResetSurface(std::unique_ptr<gfx::Picture> surface) { surface_ = std::move(surface); }
    // The widget base of Destroy and OnDestroy, which frames extend.
    int32_t BaseOnDestroy();
    void RemoveChild(Widget* child);
    // Draws the saved background back, at the widget's top-left when it has
    // a surface; false without a saved background.
    bool PutBackground(const Rect& rect);

private:
    WidgetHook hook_;
    Toolkit* toolkit_ = nullptr;
    bool created_ = false;
    Widget* parent_ = nullptr;
    std::vector<Widget*> children_;
    int32_t showState_ = kHidden;
    uint32_t style_ = 0;
    bool hovered_ = false;
    bool enabled_ = true;
    int32_t alphaThreshold_ = 128;
    std::unique_ptr<gfx::Picture> surface_;
    Point origin_;
    std::unique_ptr<gfx::Picture> savedBackground_;
    Rect rect_;
    Rect baseRect_;
    Point minSize_ = kMinSize;
    Point maxSize_ = kMaxSize;
    Rect clientRect_;
    std::string text_;
    bool keyTarget_ = true;
    int32_t anchorLeft_ = 0, anchorRight_ = 0, anchorTop_ = 0, anchorBottom_ = 0, anchorDenX_ = 1, anchorDenY_ = 1;
};

}  // namespace kv::toolkit
