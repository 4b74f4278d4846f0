/*
 * Keeps the watch window's scroll position and column stops as plain arithmetic, without drawing.
 * Every change to the content, the client size or the position ends in Clamp. Moving a border runs
 * from PressAt through DragTo to Release, sharing the grabbed index and offset.
 */
#include "console/WatchLayout.h"

#include <algorithm>
#include <cstdlib>

namespace kv::console {

void WatchLayout::SetContent(int32_t rows, int32_t lineHeight) {
    lineHeight_ = std::max(lineHeight, 1);
    content_ = std::max(rows, 0) * lineHeight_;
    Clamp();
}

void WatchLayout::SetClient(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    page_ = std::max(height, 0);
    Clamp();
}

void WatchLayout::Clamp() {
    // The lower bound comes last, because content shorter than the page makes the first limit
    // negative: content 50 and page 100 give -50, then 0.
    if (position_ > content_ - page_) position_ = content_ - page_;
    if (position_ < 0) position_ = 0;
}

void WatchLayout::Scroll(ScrollAction action, int32_t thumb) {
    switch (action) {
        case ScrollAction::LineUp:
            position_ -= lineHeight_;
            break;
        case ScrollAction::LineDown:
            position_ += lineHeight_;
            break;
        case ScrollAction::PageUp:
            position_ -= page_;
            break;
        case ScrollAction::PageDown:
            position_ += page_;
            break;
        case ScrollAction::Thumb:
            position_ = thumb;
            break;
        case ScrollAction::Top:
            position_ = 0;
            break;
        case ScrollAction::Bottom:
            position_ = content_ - page_;
            break;
        case ScrollAction::End:
            break;
    }
    Clamp();
}

bool WatchLayout::PressAt(int32_t x) {
    // Stop 0 is the fixed left edge and cannot be grabbed. The leftmost border in reach wins.
    for (int i = 1; i < 4; ++i) {
        if (std::abs(tabs_[i] - x) <= kGrabDistance) {
            dragging_ = i;
            // Keeps the border from jumping to the pointer: border 100 pressed at 96 stores 4, so
            // a drag to 120 puts it at 124.
            grabOffset_ = tabs_[i] - x;
            return true;
        }
    }
    return false;
}

bool WatchLayout::DragTo(int32_t x) {
    if (dragging_ < 0) return false;
    const int32_t wanted = std::max(x + grabOffset_, tabs_[dragging_ - 1] + kMinColumnWidth);
    const int32_t delta = wanted - tabs_[dragging_];
    if (delta == 0) return false;
    // The stops to the right move along, keeping their columns' widths: dragging 100 to 130 turns
    // 100, 200, 300 into 130, 230, 330.
    for (int i = dragging_; i < 4; ++i) tabs_[i] += delta;
    return true;
}

}  // namespace kv::console
