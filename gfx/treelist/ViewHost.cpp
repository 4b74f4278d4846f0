/*
 * Builds and tears down a pair of nested windows, an outer host and the list or tree view filling
 * it. Create takes the layer from the caller's window and hands the view a pointer to caller_, so
 * the view must die before this object does. The other methods check the layer and the windows
 * first, because either window can vanish with its parent.
 */
#include "gfx/treelist/ViewHost.h"

#include <algorithm>

namespace kv::treelist {

namespace {
// Bounding both edges before they are subtracted keeps the difference within twice kMaxDimension,
// whatever the caller passes.
int32_t Coordinate(int32_t v) { return std::clamp(v, -gfx2d::kMaxDimension, gfx2d::kMaxDimension); }
}  // namespace

ViewHost::ViewHost(Kind kind, const KuvoParentWindow* parent, uint64_t serial)
    : kind_(kind), serial_(serial), caller_(parent != nullptr ? *parent : KuvoParentWindow{}) {}

ViewHost::~ViewHost() {
    // The view goes first, then the window it sat in.
    list_.reset();
    tree_.reset();
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) {
        // Detached first, so that the layer holds no pointer to this dying object while it
        // destroys the window.
        layer_->SetHandler(window_, nullptr);
        layer_->Destroy(window_);
    }
}

bool ViewHost::Create(const gfx2d::Rect& rect, int32_t viewStyle, int32_t hostStyle) {
    const window::WindowRef* parent = caller_.Parent().window;
    if (parent == nullptr || !parent->Valid()) return false;
    layer_ = parent->layer;
    // Edges in any order the caller gives them still make a window, empty
    // when they cross.
    const int32_t left = Coordinate(rect.left), top = Coordinate(rect.top);
    // Crossed edges give zero: left 100 and right 40 make -60, which the clamp raises to 0.
    const int32_t width = std::clamp(Coordinate(rect.right) - left, 0, gfx2d::kMaxDimension);
    const int32_t height = std::clamp(Coordinate(rect.bottom) - top, 0, gfx2d::kMaxDimension);
    const bool isList = kind_ == Kind::List;
    window_ = layer_->Create(parent->id, gfx2d::Rect::FromSize(left, top, width, height),
                             isList ? "CMLListView" : "CMLTreeView");
    if (window_ == window::kNoWindow) return false;
    layer_->SetHandler(window_, this);
    const window::WindowId view = layer_->Create(window_, gfx2d::Rect::FromSize(0, 0, width, height),
                                                 isList ? "KuvoList" : "KuvoTree", 0xFFFFFFFF);
    // The host window stays in window_ here, and the destructor destroys it.
    if (view == window::kNoWindow) return false;
    if (isList)
        list_ = std::make_unique<ListControl>(*layer_, view, viewStyle, &caller_);
    else
        tree_ = std::make_unique<TreeControl>(*layer_, view, viewStyle, &caller_);
    layer_->Show(window_, (hostStyle & kKuvoStyleVisible) != 0);
    layer_->Show(view, (viewStyle & kKuvoStyleVisible) != 0);
    return true;
}

window::WindowId ViewHost::ViewWindow() const {
    if (list_) return list_->Window();
    if (tree_) return tree_->Window();
    return window::kNoWindow;
}

bool ViewHost::WindowGone() const {
    // A host that never got a window does not count as gone.
    return layer_ != nullptr && window_ != window::kNoWindow && !layer_->Exists(window_);
}

void ViewHost::Show(bool visible) {
    if (layer_ == nullptr || !layer_->Exists(window_)) return;
    layer_->Show(window_, visible);
    const window::WindowId view = ViewWindow();
    if (view != window::kNoWindow && layer_->Exists(view)) layer_->Show(view, visible);
}

window::WindowId ViewHost::FocusView() {
    if (layer_ == nullptr) return window::kNoWindow;
    // Read before SetFocus, which would otherwise make the view its own predecessor.
    const window::WindowId before = layer_->Focus();
    const window::WindowId view = ViewWindow();
    if (view != window::kNoWindow && layer_->Exists(view)) layer_->SetFocus(view);
    return before;
}

void ViewHost::OnFocusChange(bool gained) {
    if (gained) FocusView();
}

}  // namespace kv::treelist
