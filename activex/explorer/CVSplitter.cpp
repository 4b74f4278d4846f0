/*
 * Places two panes and the bar between them in a parent's client area. The setters store a metric
 * and go through ParentResize, which reads the parent's size, clamps the bar's left edge and hands
 * over to UpdatePanes. The bar window's own rectangle is the reference for the current position,
 * and a drag adds the pointer's x to it. SetControls must come first, since without a parent no
 * layout happens.
 */
#include "activex/explorer/CVSplitter.h"

#include <algorithm>

namespace kv::explorer {

void CVSplitter::SetControls(window::WindowId parent, window::WindowId pane1, window::WindowId pane2,
                             window::WindowId bar) {
    parent_ = parent;
    pane1_ = pane1;
    pane2_ = pane2;
    bar_ = bar;
    if (layer_.Exists(bar_)) layer_.Show(bar_, true);
}

// With a parent 400 wide and a 3-pixel bar the range is 50 to 347.
int32_t CVSplitter::Clamp(int32_t wanted) const {
    // On a parent narrower than two panes and the bar the right bound wins.
    return std::min(std::max(kMinPane, wanted), parentWidth_ - width_ - kMinPane);
}

void CVSplitter::SetLeft(int32_t x) {
    // ParentResize takes the position from the bar window, so the bar moves first or x would be
    // lost.
    if (layer_.Exists(bar_)) {
        const gfx2d::Rect r = layer_.GetRect(bar_);
        layer_.SetRect(bar_, gfx2d::Rect{x, r.top, x + r.Width(), r.bottom});
    }
    position_ = x;
    ParentResize();
}

void CVSplitter::SetTop(int32_t y) {
    top_ = y;
    ParentResize();
}

void CVSplitter::SetWidth(int32_t width) {
    if (width <= 0) return;
    width_ = width;
    ParentResize();
}

void CVSplitter::ParentResize() {
    if (!layer_.Exists(parent_)) return;
    const gfx2d::Rect r = layer_.GetRect(parent_);
    parentWidth_ = r.Width();
    parentHeight_ = r.Height();
    // A parent shorter than top_ would give the panes a negative height.
    if (parentHeight_ < top_) return;
    const int32_t left = layer_.Exists(bar_) ? layer_.GetRect(bar_).left : position_;
    position_ = Clamp(left);
    UpdatePanes();
}

void CVSplitter::UpdatePanes() {
    const int32_t height = parentHeight_ - top_;
    if (layer_.Exists(pane1_)) layer_.SetRect(pane1_, gfx2d::Rect{0, top_, position_, top_ + height});
    if (layer_.Exists(pane2_))
        layer_.SetRect(pane2_, gfx2d::Rect{position_ + width_, top_, parentWidth_, top_ + height});
    if (layer_.Exists(bar_)) layer_.SetRect(bar_, gfx2d::Rect{position_, top_, position_ + width_, top_ + height});
}

int32_t CVSplitter::FromPointer(int32_t x) const {
    const int32_t barLeft = layer_.Exists(bar_) ? layer_.GetRect(bar_).left : position_;
    return Clamp(barLeft + x);
}

void CVSplitter::BeginSplit(int32_t x) {
    if (!layer_.Exists(parent_)) return;
    splitting_ = true;
    // The bar's left edge follows the pointer.
    position_ = FromPointer(x);
    saved_ = position_;
}

void CVSplitter::MoveSplitter(int32_t x) {
    // Without live tracking the panes stay until the drag ends.
    if (!splitting_ || !track_) return;
    // UpdatePanes moves the bar, so the next x is relative to its new place: bar at 200, x 10
    // gives 210.
    position_ = FromPointer(x);
    UpdatePanes();
}

void CVSplitter::EndSplit(int32_t x) {
    if (!splitting_) return;
    splitting_ = false;
    position_ = FromPointer(x);
    UpdatePanes();
}

void CVSplitter::CancelSplit() {
    if (!splitting_) return;
    splitting_ = false;
    position_ = saved_;
    UpdatePanes();
}

}  // namespace kv::explorer
