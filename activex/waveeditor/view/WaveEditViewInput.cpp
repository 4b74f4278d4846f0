// The wave view's mouse, keys and tick: selecting, scrolling by the touch
// border, zooming by right-dragging, scrolling on past the edges while
// selecting, the editing shortcuts and the running play line.
#include <algorithm>
#include <cmath>

#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/view/WaveEditView.h"
#include "platform/window/KeyCodes.h"

namespace kv::waveview {

using toolkit::Point;

// Border strips lie along the top and bottom and scale with the height. With height_ 200 and
// touchBorder_ 0.25, rows above 50 and below 150 count, while 50 and 150 themselves still select.
bool CWaveEditView::InTouchBorder(Point p) const {
    return float(p.y) < float(height_) * touchBorder_ || float(p.y) > float(height_) * (1.0f - touchBorder_);
}

// The press settles what a drag will do: leftDown_ with draggingView_ scrolls the view, leftDown_
// alone selects. OnMouseMove and Tick both read this pair, so the two flags must stay in step.
int32_t CWaveEditView::OnLButtonDown(int32_t modifiers, Point p) {
    if (!mouseLeft_ || list_.IsEmpty() || playing_) return 1;
    leftDown_ = true;
    press_ = p;
    mouse_ = p;
    if (InTouchBorder(p)) {
        savedStart_ = viewStart_;
        savedCount_ = viewCount_;
        draggingView_ = true;
        return 1;
    }
    if ((modifiers & toolkit::kModCtrl) != 0)
        tracker_.ExtendTo(p.x, true);
    else
        tracker_.StartAt(p.x, true);
    Present();
    draggingView_ = false;
    return 1;
}

int32_t CWaveEditView::OnMouseMove(int32_t, Point p) {
    if (list_.IsEmpty()) return 1;
    // Stored before the bounds test, because Tick needs positions outside the view to scroll on
    // past an edge.
    mouse_ = p;
    if (p.x < 0 || p.x > width_ - 1 || p.y < 0 || p.y > height_ - 1 || width_ <= 0) return 1;
    if (leftDown_ && !draggingView_) {
        tracker_.DragTo(p.x, true);
        Present();
    } else if (leftDown_) {
        const std::int64_t room = std::max<std::int64_t>(lengthCache_ - viewCount_, 0);
        // Counted from the start saved at the press, so rounding does not build up over many
        // moves. With 10000 frames on 500 pixels, dragging 50 pixels right moves the start 1000
        // frames earlier, and the wave follows the pointer.
        const std::int64_t c = std::clamp<std::int64_t>(
            std::int64_t(double(savedStart_) - double(viewCount_) * double(p.x - press_.x) / width_), 0, room);
        SetViewSamples(c, viewCount_, false);
        ReDraw();
    } else if (rightDown_) {
        // The zoom is exponential in the distance dragged: a tenth of the width to the right shows
        // about 2.72 times as many frames, the same way left divides by that. The result stays
        // between one frame and the whole length.
        const std::int64_t f = std::clamp<std::int64_t>(
            std::int64_t(std::exp(10.0 * double(p.x - press_.x) / width_) * double(savedCount_)), 1,
            std::max<std::int64_t>(lengthCache_, 1));
        // Picks the start that keeps pressFrame_ under the pressed column. Frame 5000 pressed at
        // pixel 250 of 500, with 4000 frames shown, gives 5000 - 2000 = 3000. Near the ends of the
        // wave the clamp wins and the frame drifts.
        const std::int64_t c =
            std::clamp<std::int64_t>(std::int64_t(pressFrame_ - double(press_.x) * double(f) / width_), 0,
                                     std::max<std::int64_t>(lengthCache_ - f, 0));
        SetViewSamples(c, f, false);
        ReDraw();
    }
    return 1;
}

// Positive d moves the view to earlier frames, negative d to later ones, stopping at either end.
// It does not redraw; the caller does that once the selection has followed.
void CWaveEditView::ScrollByPixels(int32_t d) {
    if (width_ <= 0) return;
    const std::int64_t room = std::max<std::int64_t>(lengthCache_ - viewCount_, 0);
    const std::int64_t c =
        std::clamp<std::int64_t>(std::int64_t(double(viewStart_) - double(viewCount_) * d / width_), 0, room);
    SetViewSamples(c, viewCount_, false);
}

int32_t CWaveEditView::Tick() {
    if (playing_) {
        std::vector<waveeditor::PlayLineChange> erased, drawn;
        mixer_.ErasePlayLines(erased);
        mixer_.DrawPlayLines([this](std::int64_t x) { return SampleToPixel(double(x)); }, drawn);
        PresentChanges(erased);
        PresentChanges(drawn);
    } else if (leftDown_ && !draggingView_ && width_ > 0) {
        // Selecting on past an edge scrolls by half the distance beyond it.
        if (mouse_.x > width_ - 1) {
            // Dividing by -2 gives the sign ScrollByPixels expects. At width_ 500 and x 519 this
            // is 20 / -2 = -10, towards later frames; a single pixel beyond the edge rounds to no
            // scrolling.
            ScrollByPixels((mouse_.x - width_ + 1) / -2);
            // Comes after the scroll, so the selection is dragged to the edge column of the moved
            // view.
            tracker_.DragTo(width_ - 1, false);
            ReDraw();
        } else if (mouse_.x < 0) {
            ScrollByPixels(mouse_.x / -2);
            tracker_.DragTo(0, false);
            ReDraw();
        }
    }
    return 1;
}

int32_t CWaveEditView::OnLButtonUp(int32_t, Point) {
    leftDown_ = false;
    draggingView_ = false;
    UpdateZoomAnchor();
    Fire("Scrolled");
    return 1;
}

int32_t CWaveEditView::OnLButtonDblClk(int32_t, Point) {
    SelectAll();
    ReDraw();
    return 1;
}

int32_t CWaveEditView::OnRButtonDown(int32_t, Point p) {
    if (!mouseRight_ || list_.IsEmpty() || playing_ || width_ <= 0) return 1;
    rightDown_ = true;
    press_ = p;
    mouse_ = p;
    savedStart_ = viewStart_;
    savedCount_ = viewCount_;
    // Kept as a fraction of a frame, so that zooming does not shift the anchor. Pixel 125 of 500
    // in a view of 8000 frames from 1000 gives 3000.
    pressFrame_ = double(p.x) / width_ * double(viewCount_) + double(viewStart_);
    return 1;
}

int32_t CWaveEditView::OnRButtonUp(int32_t, Point) {
    // A release whose press was refused must not raise an event.
    if (!rightDown_) return 1;
    rightDown_ = false;
    UpdateZoomAnchor();
    Fire("Scrolled");
    return 1;
}

int32_t CWaveEditView::OnKeyDown(int32_t modifiers, int32_t key, int32_t) {
    // The key is never consumed: routing goes on to the other widgets.
    if (!useKeyboard_ || playing_) return 0;
    // An exact match: Ctrl together with another modifier runs no shortcut here. Ctrl+Delete
    // enters this branch and does nothing, whereas Delete with other modifiers still cuts.
    if (modifiers == toolkit::kModCtrl) {
        switch (key) {
            case 'C':
                Copy();
                break;
            case 'X':
                CutWithCopy();
                break;
            case 'V':
                Paste();
                break;
            case 'Z':
                Undo();
                break;
            case 'Y':
                Redo();
                break;
            default:
                break;
        }
    } else if (key == window::vk::kDelete) {
        Cut();
    }
    return 0;
}

}  // namespace kv::waveview
