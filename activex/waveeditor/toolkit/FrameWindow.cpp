/*
 * Gives a toolkit frame its window in the window layer, a back buffer to draw in and an optional
 * border of eight pictures. Both creation paths make the window, let OnCreate refuse, then size,
 * draw and present the frame before showing it. Drawing goes to the back buffer, and PresentRect
 * copies the changed part into the window's pixels. All teardown passes through OnDestroy, which
 * needs the toolkit until the window is gone, then lets go of it and ends a running modal loop.
 * Rectangles here include their right and bottom pixels and become half-open only for the layer
 * and the blits.
 */
#include "activex/waveeditor/toolkit/FrameWindow.h"

#include "activex/waveeditor/toolkit/FrameInput.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

// Inside a destructor the call resolves to FrameWindow::OnDestroy, so an override in a derived
// class does not run.
FrameWindow::~FrameWindow() {
    // A close refusal cannot keep a frame whose object goes.
    if (window_ != window::kNoWindow) OnDestroy();
}

// The listener is called by OnSize with each new back buffer, not with the one in place when it is
// added. The next OnSize replaces that picture, so the reference must not be kept beyond it.
int FrameWindow::AddBackBufferListener(std::function<void(gfx::Picture&)> listener) {
    bufferListeners_.emplace(nextListener_, std::move(listener));
    return nextListener_++;
}

// Centring on the mouse needs all bits of its flag and is tested first; one bit is enough for
// centring on the screen.
Rect FrameWindow::PlaceOnScreen(Rect r, int32_t flags, Point screen, Point mouse) {
    const int32_t w = r.Width(), h = r.Height();
    if ((flags & kCentreOnMouse) == kCentreOnMouse)
        r = Rect::OfSize(mouse.x - w / 2, mouse.y - h / 2, w, h);
    else if ((flags & kCentreOnScreen) != 0)
        r = Rect::OfSize((screen.x - w) / 2, (screen.y - h) / 2, w, h);
    // Right and bottom are pulled in before left and top, so a frame larger than the screen keeps
    // its top-left corner visible. On a screen 1000 wide, a frame from 850 to 1049 moves by -50
    // and ends at 999. One 1200 wide at 0 first goes to -200, then back to 0.
    if (r.right >= screen.x) r = r.Offset(Point{screen.x - 1 - r.right, 0});
    if (r.bottom >= screen.y) r = r.Offset(Point{0, screen.y - 1 - r.bottom});
    if (r.left < 0) r = r.Offset(Point{-r.left, 0});
    if (r.top < 0) r = r.Offset(Point{0, -r.top});
    return r;
}

// The stored rectangle of a frame inside a host window is relative to that host, so the layer is
// asked for the screen position. Without a window the stored position is the answer.
Point FrameWindow::ScreenTopLeft() const {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr || window_ == window::kNoWindow) return Point{GetRect().left, GetRect().top};
    const window::Rect r = tk->GetLayer().ScreenRect(window_);
    return Point{r.left, r.top};
}

// Returns false before anything on the frame has changed if the parent is gone or the layer makes
// no window. The toolkit and the mapping are set before the handler, because the handler reaches
// the toolkit through the frame.
bool FrameWindow::MakeWindow(Toolkit& toolkit, const Rect& rect, window::WindowId parent, uint32_t style, bool popup) {
    window::WindowLayer& layer = toolkit.GetLayer();
    if (parent != window::kNoWindow && !layer.Exists(parent)) return false;
    const window::WindowId id = layer.Create(parent, rect.ToHalfOpen(), "toolkit frame");
    if (id == window::kNoWindow) return false;
    if (parent == window::kNoWindow && popup) layer.SetKind(id, window::WindowKind::Popup);
    SetToolkit(&toolkit);
    window_ = id;
    toolkit.MapWindow(id, this);
    layer.SetHandler(id, input_.get());
    if (!GetText().empty()) layer.SetTitle(id, GetText());
    SetStyle(style);
    return true;
}

// The handler is taken off first, so that destroying the window cannot send events back into the
// frame. Does nothing without a window or toolkit, so a second call is harmless.
void FrameWindow::DropWindow() {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr || window_ == window::kNoWindow) return;
    tk->GetLayer().SetHandler(window_, nullptr);
    tk->GetLayer().Destroy(window_);
    tk->UnmapWindow(window_);
    window_ = window::kNoWindow;
}

bool FrameWindow::CreateInWindow(Toolkit& toolkit, const Rect& rect, window::WindowId host, int32_t showFlags,
                                 uint32_t style, int32_t creationValue) {
    if (window_ != window::kNoWindow) return false;
    // A style of ~0u means the frame's stored style; any other value, 0 included, is used as
    // given.
    const uint32_t s = style != ~0u ? style : GetStyle();
    Point size{rect.Width(), rect.Height()};
    AdjustSize(size);
    const Rect r = Rect::OfSize(rect.left, rect.top, size.x, size.y);
    // Only a child style puts the frame inside the host; otherwise the host is ignored and a popup
    // window is made.
    const bool child = (s & kChildWindow) != 0;
    if (!MakeWindow(toolkit, r, child ? host : window::kNoWindow, s, !child)) return false;
    SetRects(r);
    // Stored before the first drawing, because PresentRect skips a frame that is not visible.
    SetStoredShowState(showFlags);
    SetCreated(true);
    // OnCreate runs with the window in place and may refuse with 0, which takes the window away
    // again.
    if (OnCreate(creationValue) == 0) {
        DropWindow();
        SetCreated(false);
        return false;
    }
    // OnSize makes the back buffer, so it has to come before the drawing. The window is shown
    // last, with its picture ready.
    OnSize(size);
    OnMoved(Point{r.left, r.top});
    OnCreated();
    RedrawTreeAll();
    Present();
    toolkit.GetLayer().Show(window_, (showFlags & kShow) != 0);
    return true;
}

bool FrameWindow::Create(const Rect& rect, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue) {
    // Without a parent the frame must already hold a toolkit, which is why RunModal sets it first.
    Toolkit* tk = parent != nullptr ? parent->GetToolkit() : GetToolkit();
    if (tk == nullptr || window_ != window::kNoWindow) return false;
    FrameWindow* owner = nullptr;
    // The owner is the frame at the root of the parent's tree, or none if that root is not a
    // frame.
    if (parent != nullptr && parent != this) owner = dynamic_cast<FrameWindow*>(parent->Root());
    Point size{rect.Width(), rect.Height()};
    // The size is settled before placing, since centring depends on it.
    AdjustSize(size);
    const Rect placed =
        PlaceOnScreen(Rect::OfSize(rect.left, rect.top, size.x, size.y), showFlags, tk->GetScreenArea(), [tk] {
            const window::Point m = tk->GetLayer().CursorPos();
            return Point{m.x, m.y};
        }());
    const uint32_t s = style != ~0u ? style : GetStyle();
    if (!MakeWindow(*tk, placed, window::kNoWindow, s, IsPopupKind())) return false;
    if (owner != nullptr && owner->window_ != window::kNoWindow) tk->GetLayer().SetOwner(window_, owner->window_);
    SetRects(placed);
    owner_ = owner;
    // The centring bits serve this one placement and are not kept as state.
    SetStoredShowState(showFlags & ~kCentreOnMouse);
    SetCreated(true);
    if (OnCreate(creationValue) == 0) {
        DropWindow();
        owner_ = nullptr;
        SetCreated(false);
        return false;
    }
    OnSize(size);
    OnMoved(Point{placed.left, placed.top});
    OnCreated();
    RedrawTreeAll();
    Present();
    tk->GetLayer().Show(window_, (showFlags & kShow) != 0);
    return true;
}

// Even indices are the edges, 0 top, 2 right, 4 bottom and 6 left; odd ones are the corners, 1 top
// right, 3 bottom right, 5 bottom left and 7 top left. A missing piece counts as 0.
Point FrameWindow::BorderSize() const {
    const auto w = [this](int i) { return border_[size_t(i)] != nullptr ? border_[size_t(i)]->GetSize().x : 0; };
    const auto h = [this](int i) { return border_[size_t(i)] != nullptr ? border_[size_t(i)]->GetSize().y : 0; };
    return Point{w(6) + w(2), h(0) + h(4)};
}

// Content of 300 x 200 with a border of 10 x 20 in total gives 310 x 220; centred on (400, 300)
// its top-left corner is (245, 190).
bool FrameWindow::CreateCentred(Point centre, Widget* parent, int32_t showFlags, uint32_t style,
                                int32_t creationValue) {
    const Point content = GetContentSize(), border = BorderSize();
    const Point size{content.x + border.x, content.y + border.y};
    const Point topLeft{centre.x - size.x / 2, centre.y - size.y / 2};
    return Create(Rect::OfSize(topLeft.x, topLeft.y, size.x, size.y), parent, showFlags, style, creationValue);
}

// False means that CanClose refused and the frame stays as it was. A frame without a window counts
// as destroyed.
bool FrameWindow::Destroy() {
    if (window_ == window::kNoWindow) return true;
    if (!CanClose()) return false;
    // Toolkit, rectangle and owner are kept in locals because OnDestroy clears the frame's
    // toolkit.
    Toolkit* tk = GetToolkit();
    const Rect covered = GetRect();
    FrameWindow* owner = owner_;
    if (tk != nullptr) tk->KillWidgetTimers(this);
    OnDestroy();
    // The owner presents the part that was covered, in its own coordinates: a frame at 120 over an
    // owner at 100 starts at 20.
    if (owner != nullptr) owner->PresentRect(covered.Offset(Point{-owner->GetRect().left, -owner->GetRect().top}));
    owner_ = nullptr;
    if (tk != nullptr) tk->NoteWindowDestroyed();
    return true;
}

// Unmapped first, so the toolkit no longer finds the frame while the base class takes it down.
// Clearing modal_ is what lets RunModal's loop end.
int32_t FrameWindow::OnDestroy() {
    Toolkit* tk = GetToolkit();
    if (tk != nullptr) {
        tk->UnmapWindow(window_);
        if (tk->GetHoveredWindow() == this) tk->SetHoveredWindow(nullptr);
    }
    const int32_t r = Widget::OnDestroy();
    DropWindow();
    // A frame out of the layer holds no toolkit: it may outlive it.
    SetToolkit(nullptr);
    modal_ = false;
    return r;
}

// Blocks until the frame is destroyed or PumpMessages returns true. The result is 0 in every case,
// so it tells the caller nothing about the outcome.
int32_t FrameWindow::RunModal(Toolkit& toolkit, Point centre, Widget* owner, int32_t showFlags) {
    if (window_ != window::kNoWindow) return 0;
    Widget* windowed = owner != nullptr && owner != this ? owner->WindowWidget() : nullptr;
    SetToolkit(&toolkit);
    // Set before the window is made: if the frame is destroyed during its creation, OnDestroy
    // clears it and the loop does not start.
    modal_ = true;
    // A frame that could not be made has no window whose end would stop the
    // loop: nothing is disabled and nothing runs.
    if (!CreateCentred(centre, windowed, showFlags, 0, 0)) {
        modal_ = false;
        SetToolkit(nullptr);
        return 0;
    }
    if (windowed != nullptr) windowed->Enable(false, true);
    while (modal_)
        if (toolkit.PumpMessages()) break;
    // The owner accepts input again before this frame goes. Destroy then matters only when the
    // pump ended the loop, as otherwise the window is already gone.
    if (windowed != nullptr) windowed->Enable(true, true);
    Destroy();
    modal_ = false;
    return 0;
}

void FrameWindow::SetShowState(int32_t flags, bool redraw) {
    const int32_t state = flags & ~kCentreOnMouse;
    // Just three states are stored; every value other than hidden and minimised becomes visible.
    SetStoredShowState(state == kHidden || state == kMinimised ? state : kVisible);
    Toolkit* tk = GetToolkit();
    if (flags != 3 && flags != 4 && (flags & kCentreOnMouse) != 0 && tk != nullptr) {
        const window::Point m = tk->GetLayer().CursorPos();
        Move(PlaceOnScreen(GetRect(), flags, tk->GetScreenArea(), Point{m.x, m.y}), redraw);
    }
    if (redraw) {
        RedrawTreeAll();
        Present();
    }
    if (tk != nullptr && window_ != window::kNoWindow) {
        window::WindowLayer& layer = tk->GetLayer();
        if ((flags & 0x1) != 0) layer.Show(window_, true);
        if (flags == 0) layer.Show(window_, false);
        // 0x3 contains the bit 0x2, so the whole pair is tested first; otherwise filling the
        // screen would be taken for minimising. Only a window without a parent is minimised.
        if ((flags & 0x3) == 0x3) {
            const Point s = tk->GetScreenArea();
            Move(Rect{0, 0, s.x - 1, s.y - 1}, false);
        } else if ((flags & 0x2) != 0 && layer.Parent(window_) == window::kNoWindow) {
            layer.Minimise(window_);
        }
        if ((flags & 0x4) != 0) Move(GetRect(), false);
    }
    OnShow(IsVisible());
}

void FrameWindow::Enable(bool enable, bool redraw) {
    SetEnabledFlag(enable);
    if (redraw) RedrawTreeAll();
}

void FrameWindow::SetFocus() {
    Toolkit* tk = GetToolkit();
    if (tk != nullptr && window_ != window::kNoWindow) tk->GetLayer().SetFocus(window_);
    Widget::SetFocus();
}

void FrameWindow::SetText(std::string text) {
    Toolkit* tk = GetToolkit();
    // The title is set while text still holds its value, before the move below. Without a window
    // the text is just stored, and MakeWindow sets the title from it.
    if (tk != nullptr && window_ != window::kNoWindow) tk->GetLayer().SetTitle(window_, text);
    Widget::SetText(std::move(text));
}

void FrameWindow::Move(const Rect& rect, bool redraw) {
    Point size{rect.Width(), rect.Height()};
    AdjustSize(size);
    const Rect r = Rect::OfSize(rect.left, rect.top, size.x, size.y);
    // Compared before SetRect stores the new rectangle. A plain move keeps the back buffer and the
    // layout.
    const bool resized = size != GetSize();
    SetRect(r);
    // Hidden while the children are laid out and the window moves, so
    // nothing in between draws; one redraw follows at the end.
    if (resized) {
        SetStoredShowState(kHidden);
        LayoutChildrenFromBase(size, false);
        OnSize(size);
        SetStoredShowState(kVisible);
    }
    OnMoved(Point{r.left, r.top});
    if (Toolkit* tk = GetToolkit(); tk != nullptr && window_ != window::kNoWindow)
        tk->GetLayer().SetRect(window_, r.ToHalfOpen());
    SetStoredShowState(kVisible);
    if (redraw) {
        RedrawTreeAll();
        Present();
    }
}

int32_t FrameWindow::OnSize(Point size) {
    auto buffer = std::make_unique<gfx::DibPicture>();
    // If the buffer cannot be made, the frame is left without a surface and PresentRect does
    // nothing.
    if (!buffer->Create(size, 3, true)) {
        ResetSurface(nullptr);
        return 0;
    }
    buffer->Clear();
    // The reference stays valid after the move below, which hands over ownership but leaves the
    // picture where it is. The listeners get it before anything is drawn.
    gfx::Picture& pixels = *buffer;
    ResetSurface(std::move(buffer));
    for (auto& [id, listener] : bufferListeners_) listener(pixels);
    Redraw();
    const int32_t r = Widget::OnSize(size);
    const auto w = [this](int i) { return border_[size_t(i)] != nullptr ? border_[size_t(i)]->GetSize().x : 0; };
    const auto h = [this](int i) { return border_[size_t(i)] != nullptr ? border_[size_t(i)]->GetSize().y : 0; };
    // The border is taken off the client rectangle as it stands after the base handler: 0 to 299
    // with side pieces 4 wide becomes 4 to 295.
    const Rect c = GetClientRect();
    SetClientRect(Rect{c.left + w(6), c.top + h(0), c.right - w(2), c.bottom - h(4)});
    return r;
}

// The picture is not owned and must outlive its use here; null removes a piece and an index out of
// range is ignored. The client rectangle follows only at the next OnSize.
void FrameWindow::SetBorderPiece(int index, const gfx::Picture* piece) {
    if (index >= 0 && index < kBorderPieces) border_[size_t(index)] = piece;
}

int32_t FrameWindow::OnPaint(const WidgetDrawContext& context) {
    const int32_t r = Widget::OnPaint(context);
    const int32_t W = GetSize().x, H = GetSize().y;
    const auto piece = [this](int i) { return border_[size_t(i)]; };
    const auto w = [&](int i) { return piece(i) != nullptr ? piece(i)->GetSize().x : 0; };
    const auto h = [&](int i) { return piece(i) != nullptr ? piece(i)->GetSize().y : 0; };
    // The base has painted already, so the border lies on top of it.
    if (piece(7)) piece(7)->Draw(context, Point{0, 0});
    if (piece(1)) piece(1)->Draw(context, Point{W - w(1), 0});
    if (piece(5)) piece(5)->Draw(context, Point{0, H - h(5)});
    if (piece(3)) piece(3)->Draw(context, Point{W - w(3), H - h(3)});
    // Tiles start at each edge's top-left corner.
    const auto tile = [&](int i, const Rect& area) {
        if (piece(i)) piece(i)->TileRect(context, Point{area.left, area.top}, area);
    };
    // Each edge fills the gap between its two corners: with W = 300 and corners 8 wide, the top
    // runs from 8 to 291.
    tile(6, Rect{0, h(7), w(6) - 1, H - 1 - h(5)});
    tile(0, Rect{w(7), 0, W - 1 - w(1), h(0) - 1});
    tile(4, Rect{w(5), H - h(4), W - 1 - w(3), H - 1});
    tile(2, Rect{W - w(2), h(1), W - 1, H - 1 - h(3)});
    return r;
}

void FrameWindow::PresentRect(const Rect& rect) {
    Toolkit* tk = GetToolkit();
    gfx::Picture* surface = GetSurface();
    if (!IsVisible() || surface == nullptr || tk == nullptr || window_ == window::kNoWindow) return;
    window::WindowLayer& layer = tk->GetLayer();
    const gfx2d::SurfaceView screen = layer.GetSurface(window_);
    // Clipped to the frame, so callers may pass rectangles that reach beyond it, as Destroy does
    // for an owner.
    const Rect area = rect.Intersect(Rect::OfSize(0, 0, GetSize().x, GetSize().y));
    if (area.IsEmpty() || !screen.Valid()) return;
    // Only the changed rectangle is converted into the window's pixels.
    gfx2d::Blit(screen, gfx2d::Point{area.left, area.top}, surface->View(), area.ToHalfOpen());
    // The tooltip is blitted over the window's pixels after the frame's own picture. The overlay
    // starts at the box's corner, so a part at 60 in a box at 50 is read from column 10.
    if (tk->ShowsTooltipOn(*this)) {
        const Rect box = tk->GetTooltipBox();
        if (const gfx::Picture* overlay = tk->ComposeTooltip(*surface); overlay != nullptr) {
            const Rect part = box.Intersect(area);
            if (!part.IsEmpty())
                gfx2d::Blit(screen, gfx2d::Point{part.left, part.top}, overlay->View(),
                            part.Offset(Point{-box.left, -box.top}).ToHalfOpen());
        }
    }
    layer.Invalidate(window_, area.ToHalfOpen());
}

int32_t FrameWindow::OnActivate(bool active) {
    active_ = active;
    return Widget::OnActivate(active);
}

}  // namespace kv::toolkit
