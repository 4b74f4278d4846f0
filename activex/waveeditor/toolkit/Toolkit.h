#pragma once
// The toolkit's state of one user-interface thread, over the window layer:
// the map from layer windows to frames, the captured, hovered and focus
// widgets, the cursor table, widget timers, deferred calls, the tooltip and
// drag and drop between widgets. Time is the layer's clock. The host calls
// Tick from its loop (timers, the tooltip, one deferred call) and asks
// MsUntilDue how long it may sleep; nothing here ever ends the host's loop.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "activex/waveeditor/toolkit/WidgetEvent.h"
#include "common/ThreadCheck.h"
#include "gfx/picturekit/FixedPicture.h"
#include "gfx/picturekit/PaintStyle.h"
#include "gfx/picturekit/TextPainter.h"
#include "platform/window/Types.h"

namespace kv::window {
class WindowLayer;
}

namespace kv::toolkit {

class FrameWindow;

class Toolkit {
public:
    static constexpr int32_t kCursorShapes = 25;
    static constexpr int32_t kNotAllowedCursor = 13;
    static constexpr uint32_t kTooltipDelayMs = 400;
    static constexpr int32_t kDragThreshold = 4;

    explicit Toolkit(window::WindowLayer& layer);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    window::WindowLayer& GetLayer() const { return layer_; }
    uint32_t NowMs() const;

    // ---- frames by layer window
    void MapWindow(window::WindowId id, FrameWindow* frame);
    void UnmapWindow(window::WindowId id);
    FrameWindow* FindWindow(window::WindowId id) const;
    bool WindowMapEmpty() const { return windows_.empty(); }
    // Set once the last toolkit window went; only the test pump reads it.
    bool QuitRequested() const { return quit_; }
    void NoteWindowDestroyed();

    // ---- capture, hover, focus
    void CaptureMouse(Widget* widget);
    void ReleaseMouse();
    Widget* GetCaptured() const { return captured_; }
    Widget* GetHovered() const { return hovered_; }
    void SetHovered(Widget* widget) { hovered_ = widget; }
    FrameWindow* GetHoveredWindow() const { return hoveredWindow_; }
    void SetHoveredWindow(FrameWindow* frame) { hoveredWindow_ = frame; }
    Widget* GetFocus() const { return focus_; }
    void SetFocusWidget(Widget* widget) { focus_ = widget; }
    // A destroyed widget is no longer captured, hovered, focused, timed or
    // part of a drag.
    void ForgetWidget(Widget* widget);

    // ---- cursor, modifiers, screen
    // Table entries 0..24; other indexes change nothing.
    void SetCursorShape(int32_t index);
    static window::CursorKind CursorOfShape(int32_t index);
    // 0x1 Shift, 0x2 Caps Lock on, 0x4 Ctrl, 0x8 Alt.
    int32_t GetModifierState() const;
    // The layer's modifier mask as the toolkit's word.
    static int32_t ModifierWord(int32_t layerModifiers);
    Point GetScreenArea() const;

    // ---- timers and deferred calls
    // One entry per widget; period 0 leaves an existing entry as it is.
    void SetWidgetTimer(Widget* widget, uint32_t period, bool startNow);
    void KillWidgetTimers(Widget* widget);
    bool HasTimer(const Widget* widget) const;
    void PostDeferredCall(int32_t code, intptr_t value, Widget* receiver);
    // Timers that are due (missed periods dropped), then the tooltip.
    void RunTimers();
    // What the host runs from its loop: timers, the tooltip, one deferred call.
    void Tick();
    // Until the next timer or tooltip is due; nothing while nothing waits.
    std::optional<uint32_t> MsUntilDue() const;
    // One pass of a nested pump over the layer (tests): true once the last
    // toolkit window went.
    bool PumpMessages();

    // ---- tooltip
    void NoteUserActivity();
    void UpdateTooltip();
    // The box goes; the widget stays remembered, so no tip shows again
    // until the hover moves on.
    void RemoveTooltipOverlay();
    void HideTooltip();
    // The box to show over the host while it presents (at GetTooltipBox),
    // made from the host's surface; null while no tip shows.
    const gfx::Picture* ComposeTooltip(const gfx::Picture& hostSurface);
    bool ShowsTooltipOn(const FrameWindow& frame) const;
    const Rect& GetTooltipBox() const { return tooltipBox_; }
    Widget* GetTooltipWidget() const { return tooltipWidget_; }
    void SetTooltipFont(const gfx::BitmapFont* font) { tooltipPainter_.SetFont(font); }
    void SetTooltipStyles(const gfx::PaintStyle& text, const gfx::PaintStyle& fill, const gfx::PaintStyle& frame);
    void SetTooltipMargin(int32_t margin) { tooltipMargin_ = margin; }
    void EnableTooltips(bool on) { tooltipsEnabled_ = on; }

    // ---- drag and drop
    // point in the widget's content coordinates, at in its frame's: the
    // threshold is measured in the frame, where the press and the moves over
    // any widget compare.
    void BeginDrag(Widget* widget, Point point, Point at);
    void TrackDrag(Widget* widget, Point point, Point at);
    void EndDrag(Widget* widget, Point point, bool move);
    const DragData* GetDragDataFor(const Widget* widget) const;
    void SetDragCursor(int32_t index) { dragCursor_ = index; }
    bool DragPending() const { return dragPending_; }

private:
    struct Timer {
        Widget* widget = nullptr;
        uint32_t period = 100;
        uint32_t due = 0;
    };
    struct Deferred {
        int32_t code = 0;
        intptr_t value = 0;
        Widget* receiver = nullptr;
    };

    bool RunOneDeferred();
    static void RedrawAndPresent(Widget* widget);

    window::WindowLayer& layer_;
    ThreadRole ui_;
    std::vector<std::pair<window::WindowId, FrameWindow*>> windows_;
    bool quit_ = false;
    Widget* captured_ = nullptr;
    Widget* hovered_ = nullptr;
    FrameWindow* hoveredWindow_ = nullptr;
    Widget* focus_ = nullptr;
    std::vector<Timer> timers_;
    std::deque<Deferred> deferred_;

    bool tooltipsEnabled_ = true;
    uint32_t lastActivity_ = 0;
    Widget* tooltipWidget_ = nullptr;
    FrameWindow* tooltipHost_ = nullptr;
    Rect tooltipBox_;
    gfx::Picture tooltipText_;
    gfx::DibPicture tooltipOverlay_;
    gfx::TextPainter tooltipPainter_;
    gfx::PaintStyle tooltipFill_, tooltipFrame_;
    int32_t tooltipMargin_ = 0;

    bool dragPending_ = false;
    Widget* dragSource_ = nullptr;
    Point dragStart_;
    Point dragStartInFrame_;
    DragData dragData_;
    Widget* dragTarget_ = nullptr;
    bool dragAccepted_ = false;
    bool dropping_ = false;
    int32_t dragCursor_ = 0;
};

}  // namespace kv::toolkit
