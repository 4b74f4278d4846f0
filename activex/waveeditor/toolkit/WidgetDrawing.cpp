// How widgets draw: draw contexts on the nearest surface up the tree,
// redrawing, presenting up to the frame, and saved backgrounds.
//
// Coordinates: a widget draws in its content coordinates, its own
// coordinates (top-left (0, 0)) minus its origin; a child's rect is in its
// parent's content coordinates; a surface holds its widget's own
// coordinates.
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/toolkit/Widget.h"

namespace kv::toolkit {
namespace {

bool ShownUpTheTree(const Widget* w) {
    for (; w != nullptr; w = w->GetParent())
        if (!w->IsVisible()) return false;
    return true;
}

}  // namespace

std::optional<WidgetDrawContext> Widget::GetDrawContextFor(const Rect& rect) const {
    WidgetDrawContext c;
    // From this widget's drawing coordinates to the current ancestor's own.
    Point acc = origin_;
    Rect clip = rect;
    const Widget* a = this;
    while (!a->surface_) {
        const Widget* p = a->parent_;
        if (p == nullptr) return std::nullopt;
        acc = Point{acc.x + a->rect_.left + p->origin_.x, acc.y + a->rect_.top + p->origin_.y};
        clip = clip.Intersect(Rect::OfSize(-acc.x, -acc.y, p->rect_.Width(), p->rect_.Height()));
        a = p;
    }
    c.target = a->surface_.get();
    c.origin = acc;
    c.clip = clip;
    c.dragData = toolkit_ != nullptr ? toolkit_->GetDragDataFor(this) : nullptr;
    return c;
}

void Widget::RedrawRect(const Rect& rect) {
    if (!ShownUpTheTree(this)) return;
    RestoreBackground(rect);
    const auto c = GetDrawContextFor(rect);
    if (!c || c->target == nullptr) return;
    OnPaint(*c);
    OnPaintOver(*c);
}

void Widget::RedrawTree(const Rect& rect) {
    if (!IsVisible()) return;
    RedrawRect(rect);
    const std::vector<Widget*> children = children_;
    for (Widget* c : children) {
        if (c->rect_.Offset(origin_).Intersect(rect).IsEmpty()) continue;
        c->SaveBackground();
        c->RedrawTreeAll();
    }
    if (surface_) Present();
}

void Widget::PresentRect(const Rect& rect) {
    if (parent_ == nullptr || !ShownUpTheTree(parent_)) return;
    const Point shift{origin_.x + rect_.left, origin_.y + rect_.top};
    const Rect inParent = rect.Offset(shift);
    if (surface_ && IsVisible()) {
        RestoreBackground(rect);
        if (const auto c = parent_->GetDrawContext(); c && c->target != nullptr)
            surface_->BlitRect(*c, Point{rect_.left, rect_.top}, inParent);
    }
    parent_->PresentRect(inParent);
}

void Widget::SaveBackground() {
    if (!savedBackground_ || !savedBackground_->HasDrawablePixels()) return;
    const bool fromParent = surface_ && parent_ != nullptr;
    const auto c = fromParent ? parent_->GetDrawContext() : GetDrawContext();
    if (!c || c->target == nullptr) return;
    // The widget's area in the target: its rect in the parent's content, or
    // its own coordinates from its drawing coordinates.
    const Point at = fromParent ? Point{rect_.left + c->origin.x, rect_.top + c->origin.y}
                                : Point{c->origin.x - origin_.x, c->origin.y - origin_.y};
    gfx::DrawContext into{savedBackground_.get(), {}, {}};
    into.ClipToTarget();
    c->target->Draw(into, Point{-at.x, -at.y});
}

bool Widget::PutBackground(const Rect& rect) {
    if (!savedBackground_) return false;
    const bool fromParent = surface_ && parent_ != nullptr;
    const auto c = fromParent ? parent_->GetDrawContext() : GetDrawContext();
    if (!c || c->target == nullptr) return true;
    if (fromParent)
        savedBackground_->BlitRect(*c, Point{rect_.left, rect_.top},
                                   rect.Offset(Point{origin_.x + rect_.left, origin_.y + rect_.top}));
    else
        savedBackground_->BlitRect(*c, Point{-origin_.x, -origin_.y}, rect);
    return true;
}

bool Widget::RestoreBackground(const Rect& rect) { return PutBackground(rect); }

}  // namespace kv::toolkit
