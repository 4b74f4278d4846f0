// Drag and drop between widgets: a left button that goes down on a widget
// may start a drag once the mouse moved the threshold away; the source fills
// the drag data, targets under the mouse say whether they accept it, and the
// release drops it.
#include <cstdlib>

#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/toolkit/Widget.h"

namespace kv::toolkit {

void Toolkit::BeginDrag(Widget* widget, Point point, Point at) {
    dragPending_ = true;
    dragSource_ = widget;
    dragStart_ = point;
    dragStartInFrame_ = at;
}

void Toolkit::TrackDrag(Widget* widget, Point point, Point at) {
    if (dropping_ || !dragPending_ || widget == nullptr) return;
    if (dragData_.Running()) {
        if (widget != dragTarget_) {
            Widget* previous = dragTarget_;
            const bool hadAccepted = dragAccepted_;
            dragTarget_ = widget;
            if (hadAccepted) RedrawAndPresent(previous);
        }
        dragData_.point = point;
        dragAccepted_ = widget->DragOver(dragData_, point) != 0;
        if (dragAccepted_) RedrawAndPresent(widget);
        SetCursorShape(dragAccepted_ ? dragCursor_ : kNotAllowedCursor);
        return;
    }
    if (std::abs(at.x - dragStartInFrame_.x) < kDragThreshold && std::abs(at.y - dragStartInFrame_.y) < kDragThreshold)
        return;
    if (dragSource_ == nullptr || dragSource_->DragQuery(dragData_, dragStart_) == 0 || !dragData_.Running()) {
        dragData_.Clear();
        dragPending_ = false;
        return;
    }
    dragTarget_ = dragSource_;
    dragData_.point = point;
    dragAccepted_ = widget->DragOver(dragData_, point) != 0;
    RedrawAndPresent(dragSource_);
}

void Toolkit::EndDrag(Widget* widget, Point point, bool move) {
    if (dragPending_ && dragData_.Running() && dragAccepted_ && widget != nullptr) {
        dropping_ = true;
        Widget* source = dragSource_;
        if (widget == source) {
            source->Drop(&dragData_, point, move);
            dragData_.Clear();
            RedrawAndPresent(source);
        } else {
            widget->Drop(&dragData_, point, false);
            dragData_.Clear();
            RedrawAndPresent(widget);
            // The source hears that its items went elsewhere.
            if (move && dragSource_ != nullptr) {
                dragSource_->Drop(nullptr, dragStart_, true);
                RedrawAndPresent(dragSource_);
            }
        }
        dropping_ = false;
    } else {
        dragData_.Clear();
    }
    dragPending_ = false;
    dragAccepted_ = false;
    dragTarget_ = nullptr;
}

const DragData* Toolkit::GetDragDataFor(const Widget* widget) const {
    return widget != nullptr && widget == dragTarget_ && dragData_.Running() ? &dragData_ : nullptr;
}

}  // namespace kv::toolkit
