#pragma once
// The root of a widget tree with a window of the window layer: a virtual
// child of a host's layer window (style 0x10000, how the wave editor embeds
// its surface) or a top-level window placed on the screen. Its back buffer
// is a top-down 24-bit DibPicture that its windowless children draw into;
// presenting converts only the changed rectangle into the layer window's
// surface. It draws an optional border of eight pictures and routes mouse
// and keys to its children: capture, hover, focus, the cursor shape,
// tooltips and drag and drop.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/Widget.h"
#include "gfx/picturekit/FixedPicture.h"
#include "platform/window/Types.h"

namespace kv::toolkit {

class FrameWindow : public Widget {
public:
    // Show flags of the create operations and SetShowState.
    static constexpr int32_t kShow = 0x1;
    static constexpr int32_t kCentreOnScreen = 0x08;
    static constexpr int32_t kCentreOnMouse = 0x18;
    // Border pieces: 0 top edge, 1 top-right, 2 right edge, 3 bottom-right,
    // 4 bottom edge, 5 bottom-left, 6 left edge, 7 top-left.
    static constexpr int kBorderPieces = 8;

    FrameWindow();
    ~FrameWindow() override;

    // A frame in the layer window host: a virtual child with style 0x10000,
    // else a top-level popup; rect as given (host client pixels for a child).
    // False, leaving no window and no map entry, when the frame has a window
    // already, the host is unknown or OnCreate refuses.
    bool CreateInWindow(Toolkit& toolkit, const Rect& rect, window::WindowId host, int32_t showFlags, uint32_t style,
                        int32_t creationValue);
    // A top-level frame owned by the root of parent's tree (parent gives the
    // toolkit), placed by the show flags and kept on the screen.
    bool Create(const Rect& rect, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue) override;
    // As Create, of GetContentSize plus the border, centred on centre.
    bool CreateCentred(Point centre, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue);
    bool Destroy() override;
    void SetShowState(int32_t flags, bool redraw) override;
    void Enable(bool enable, bool redraw) override;
    void SetFocus() override;
    void SetText(std::string text) override;
    void Move(const Rect& rect, bool redraw) override;
    void SetOrigin(Point, bool) override {}
    void ScrollBy(Point, bool) override {}
    void SaveBackground() override {}
    bool RestoreBackground(const Rect&) override { return false; }
    void PresentRect(const Rect& rect) override;
    bool HasOwnWindow() const override { return true; }
    int32_t OnActivate(bool active) override;
    int32_t OnDestroy() override;
    int32_t OnPaint(const WidgetDrawContext& context) override;
    int32_t OnKeyDown(int32_t modifiers, int32_t key, int32_t scan) override;
    int32_t OnKeyUp(int32_t modifiers, int32_t key, int32_t scan) override;
    int32_t OnLButtonDown(int32_t modifiers, Point p) override;
    int32_t OnLButtonUp(int32_t modifiers, Point p) override;
    int32_t OnLButtonDblClk(int32_t modifiers, Point p) override;
    int32_t OnMButtonDown(int32_t modifiers, Point p) override;
    int32_t OnMButtonUp(int32_t modifiers, Point p) override;
    int32_t OnMButtonDblClk(int32_t modifiers, Point p) override;
    int32_t OnRButtonDown(int32_t modifiers, Point p) override;
    int32_t OnRButtonUp(int32_t modifiers, Point p) override;
    int32_t OnRButtonDblClk(int32_t modifiers, Point p) override;
    int32_t OnMouseMove(int32_t modifiers, Point p) override;
    int32_t OnMouseWheel(int32_t modifiers, Point p, uint32_t delta) override;
    int32_t OnMouseLeave() override;
    void GetCursorShape(int32_t& index) override { index = 0; }
    int32_t AcceptFocus(Widget*) override { return 1; }
    int32_t OnSize(Point size) override;
    // The size of what the frame shows without its border.
    virtual Point GetContentSize() const { return Point{0, 0}; }
    // Shows the frame centred on centre over owner (its nearest windowed
    // ancestor), disabled for the while, and runs a nested pump of the
    // toolkit until the frame's window goes or the toolkit's own quit flag
    // is set; then the owner is enabled again and the frame destroyed.
    // Answers 0. The control never runs one: the nested pump is for hosts
    // and tests that want a dialog's answer in place; the host's own loop
    // goes on afterwards.
    int32_t RunModal(Toolkit& toolkit, Point centre, Widget* owner, int32_t showFlags);
    bool IsModal() const { return modal_; }

    // Index 0..7; not owned, drawn from the next paint on.
    void SetBorderPiece(int index, const gfx::Picture* piece);
    window::WindowId GetWindowId() const { return window_; }
    Point ScreenTopLeft() const;
    FrameWindow* GetOwner() const { return owner_; }
    bool IsActive() const { return active_; }
    // Told whenever OnSize replaced the back buffer, so that nobody keeps a
    // pointer into the pixels that went (a play line's saved pixels).
    int AddBackBufferListener(std::function<void(gfx::Picture&)> listener);
    void RemoveBackBufferListener(int id) { bufferListeners_.erase(id); }
    // Files the window system dropped on the frame (local paths, in order).
    void SetFileDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
        fileDrop_ = std::move(handler);
    }
    void FilesDropped(const std::vector<std::string>& files) {
        if (fileDrop_) fileDrop_(files);
    }

    // Where a frame of rect goes with the show flags on a screen of size
    // screen, the mouse at mouse: centred on the screen (0x08) or the mouse
    // (0x18), then kept on the screen.
    static Rect PlaceOnScreen(Rect rect, int32_t showFlags, Point screen, Point mouse);

protected:
    // Popup frames (menus) take no focus and close when the program loses it.
    virtual bool IsPopupKind() const { return false; }

private:
    class Input;

    // The frame's own part of an event (the widget default, its hook) when
    // the target is the frame, else the child's operation.
    using MouseOp = int32_t (Widget::*)(int32_t, Point);
    int32_t Deliver(Widget* target, MouseOp op, EventKind kind, int32_t modifiers, Point p);
    // A window point in the content coordinates of a widget of this tree.
    Point ContentPointOf(const Widget* widget, Point p) const;
    bool MakeWindow(Toolkit& toolkit, const Rect& rect, window::WindowId parent, uint32_t style, bool popup);
    void DropWindow();
    void UpdateCursor(Point p);
    Point BorderSize() const;

    std::unique_ptr<Input> input_;
    window::WindowId window_ = window::kNoWindow;
    FrameWindow* owner_ = nullptr;
    bool active_ = false;
    bool modal_ = false;
    std::array<const gfx::Picture*, kBorderPieces> border_{};
    std::map<int, std::function<void(gfx::Picture&)>> bufferListeners_;
    int nextListener_ = 1;
    std::function<void(const std::vector<std::string>&)> fileDrop_;
};

}  // namespace kv::toolkit
