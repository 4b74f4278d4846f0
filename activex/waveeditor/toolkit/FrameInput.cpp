// Input of a frame: the layer window's events turned into the frame's
// operations, and the routing of those operations to the frame's children
// (capture, hover, focus, keys, the cursor shape, tooltips, drag and drop).
#include "activex/waveeditor/toolkit/FrameInput.h"

#include "activex/waveeditor/toolkit/Toolkit.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

// The handler is made with the frame and lives as long as it does, so MakeWindow can hand the
// layer a raw pointer to it.
FrameWindow::FrameWindow() : input_(std::make_unique<Input>(*this)) {}

// Calling the handler through the member pointer reaches the target's own override. For the frame
// itself that would be the routing method that called Deliver, which would call it again without
// end, so the frame's own events go to AskMouse instead.
int32_t FrameWindow::Deliver(Widget* target, MouseOp op, EventKind kind, int32_t modifiers, Point p) {
    if (target == this) return AskMouse(kind, modifiers, p);
    return (target->*op)(modifiers, p);
}

// Turns a point of the frame into the content coordinates of a widget at any depth, without asking
// what lies under the mouse. The parents are gathered from the inside out and walked back from the
// outside in. With all origins at 0, a child at (10, 20) sees the frame's (50, 60) as (40, 40).
// Points outside the widget are not clipped and may be negative.
Point FrameWindow::ContentPointOf(const Widget* widget, Point p) const {
    Point q{p.x - GetOrigin().x, p.y - GetOrigin().y};
    std::vector<const Widget*> path;
    for (const Widget* w = widget; w != nullptr && w != this; w = w->GetParent()) path.push_back(w);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        q = Point{q.x - (*it)->GetRect().left - (*it)->GetOrigin().x,
                  q.y - (*it)->GetRect().top - (*it)->GetOrigin().y};
    return q;
}

void FrameWindow::UpdateCursor(Point p) {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr) return;
    int32_t index = 0;
    // A disabled frame shows the arrow whatever lies under the mouse.
    if (IsEnabled()) {
        // ChildAt takes the point by reference and leaves it in the found widget's coordinates, so
        // the handlers here work on a copy and keep p in frame pixels. The frame itself comes back
        // when no child is hit.
        Point q = p;
        ChildAt(q)->GetCursorShape(index);
    }
    tk->SetCursorShape(index);
}

// The widget under the mouse takes the capture and the focus before it sees the press, so its
// handler already runs as the captured one. The drag is noted last, with the point twice: q in the
// widget's coordinates for its DragQuery, p in the frame's for measuring the threshold.
int32_t FrameWindow::OnLButtonDown(int32_t modifiers, Point p) {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr) return Widget::OnLButtonDown(modifiers, p);
    Point q = p;
    Widget* w = ChildAt(q);
    tk->CaptureMouse(w);
    w->SetFocus();
    w->OnCaptureStart();
    const int32_t r = Deliver(w, &Widget::OnLButtonDown, EventKind::LButtonDown, modifiers, q);
    tk->BeginDrag(w, q, p);
    return r;
}

// Same path as a single press, except that the focus is not set again.
int32_t FrameWindow::OnLButtonDblClk(int32_t modifiers, Point p) {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr) return Widget::OnLButtonDblClk(modifiers, p);
    Point q = p;
    Widget* w = ChildAt(q);
    tk->CaptureMouse(w);
    w->OnCaptureStart();
    const int32_t r = Deliver(w, &Widget::OnLButtonDblClk, EventKind::LButtonDblClk, modifiers, q);
    tk->BeginDrag(w, q, p);
    return r;
}

int32_t FrameWindow::OnLButtonUp(int32_t modifiers, Point p) {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr) return Widget::OnLButtonUp(modifiers, p);
    Point q = p;
    Widget* w = ChildAt(q);
    // Read before ReleaseMouse, since the rest of the method depends on who held the capture.
    Widget* captured = tk->GetCaptured();
    tk->ReleaseMouse();
    // A release without a press inside the toolkit is not ours.
    if (captured == nullptr) return 0;
    captured->OnCaptureEnd();
    // Only Ctrl without Shift makes the drop a copy: no key, Shift alone and Ctrl+Shift all give
    // true, Ctrl alone gives false.
    const bool move = !((modifiers & kModCtrl) != 0 && (modifiers & kModShift) == 0);
    // The drop is finished before the widget hears of the release.
    tk->EndDrag(w, q, move);
    if (captured == w) return Deliver(w, &Widget::OnLButtonUp, EventKind::LButtonUp, modifiers, q);
    captured->OnReleaseOutside();
    return 0;
}

// The middle and right buttons go straight to the widget under the mouse: no capture, no focus
// change and no drag.
int32_t FrameWindow::OnMButtonDown(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnMButtonDown, EventKind::MButtonDown, modifiers, q);
}
int32_t FrameWindow::OnMButtonUp(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnMButtonUp, EventKind::MButtonUp, modifiers, q);
}
int32_t FrameWindow::OnMButtonDblClk(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnMButtonDblClk, EventKind::MButtonDblClk, modifiers, q);
}
int32_t FrameWindow::OnRButtonDown(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnRButtonDown, EventKind::RButtonDown, modifiers, q);
}
int32_t FrameWindow::OnRButtonUp(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnRButtonUp, EventKind::RButtonUp, modifiers, q);
}
int32_t FrameWindow::OnRButtonDblClk(int32_t modifiers, Point p) {
    Point q = p;
    return Deliver(ChildAt(q), &Widget::OnRButtonDblClk, EventKind::RButtonDblClk, modifiers, q);
}

int32_t FrameWindow::OnMouseWheel(int32_t modifiers, Point p, uint32_t delta) {
    Point q = p;
    Widget* w = ChildAt(q);
    // The qualified call reaches the base handler; a virtual one would come back to this method.
    if (w == this) return Widget::OnMouseWheel(modifiers, q, delta);
    return w->OnMouseWheel(modifiers, q, delta);
}

int32_t FrameWindow::OnMouseMove(int32_t modifiers, Point p) {
    Toolkit* tk = GetToolkit();
    if (tk == nullptr) return Widget::OnMouseMove(modifiers, p);
    // The mouse came from another frame, whose OnMouseLeave also takes the hover from its child,
    // so no widget there stays hovered.
    if (tk->GetHoveredWindow() != this) {
        if (FrameWindow* previous = tk->GetHoveredWindow(); previous != nullptr) previous->OnMouseLeave();
        Widget::OnMouseEnter();
        tk->SetHoveredWindow(this);
    }
    Point q = p;
    Widget* w = ChildAt(q);
    tk->TrackDrag(w, q, p);
    // Null stands for the bare frame, which is not tracked as a hovered child.
    Widget* h = w == this ? nullptr : w;
    if (h != tk->GetHovered()) {
        if (Widget* old = tk->GetHovered(); old != nullptr) old->OnMouseLeave();
        // While one widget holds the capture, another under the mouse becomes the hovered one
        // without an OnMouseEnter.
        if (h != nullptr && (tk->GetCaptured() == nullptr || tk->GetCaptured() == h)) h->OnMouseEnter();
        tk->SetHovered(h);
    }
    // A captured widget gets every move, also outside its rectangle. q belongs to the widget under
    // the mouse, so the point is worked out anew for the captured one.
    Widget* captured = tk->GetCaptured();
    if (captured == this) return AskMouse(EventKind::MouseMove, modifiers, p);
    if (captured != nullptr) return captured->OnMouseMove(modifiers, ContentPointOf(captured, p));
    if (h == nullptr) return 0;
    return h->OnMouseMove(modifiers, q);
}

int32_t FrameWindow::OnMouseLeave() {
    if (Toolkit* tk = GetToolkit(); tk != nullptr) {
        if (Widget* h = tk->GetHovered(); h != nullptr) {
            // Cleared before the call, so a handler that asks for the hovered widget finds none.
            tk->SetHovered(nullptr);
            h->OnMouseLeave();
        }
        if (tk->GetHoveredWindow() == this) tk->SetHoveredWindow(nullptr);
    }
    return Widget::OnMouseLeave();
}

// A focus widget other than this frame gets the key, and its answer is final. The comparison with
// this keeps the frame from calling itself endlessly when it holds the focus.
int32_t FrameWindow::OnKeyDown(int32_t modifiers, int32_t key, int32_t scan) {
    Toolkit* tk = GetToolkit();
    if (tk != nullptr && tk->GetFocus() != nullptr && tk->GetFocus() != this)
        return tk->GetFocus()->OnKeyDown(modifiers, key, scan);
    const int32_t r = Widget::OnKeyDown(modifiers, key, scan);
    if (r == 0 && !IsKeyTarget() && owner_ != nullptr) return owner_->OnKeyDown(modifiers, key, scan);
    return r;
}

// Releases follow the same route as presses, so the focus widget sees both.
int32_t FrameWindow::OnKeyUp(int32_t modifiers, int32_t key, int32_t scan) {
    Toolkit* tk = GetToolkit();
    if (tk != nullptr && tk->GetFocus() != nullptr && tk->GetFocus() != this)
        return tk->GetFocus()->OnKeyUp(modifiers, key, scan);
    const int32_t r = Widget::OnKeyUp(modifiers, key, scan);
    if (r == 0 && !IsKeyTarget() && owner_ != nullptr) return owner_->OnKeyUp(modifiers, key, scan);
    return r;
}

}  // namespace kv::toolkit
