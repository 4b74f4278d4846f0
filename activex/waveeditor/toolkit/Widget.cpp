/*
 * Runs a widget's life from creation to teardown, its layout, focus, hit testing and routing of
 * keys and commands. Most notifications take one path: a method fills a WidgetEvent, AskEvent
 * hands it to the hook, and a fallback stands in when there is no hook or it gives no answer.
 * Sizes are settled by AdjustSize before a rect is stored; then children are placed, and only
 * after that is the hook told through OnSize and OnMoved. Destruction first asks the whole subtree
 * through CanClose and then tears down children before their parent. Child lists hold plain
 * pointers, so a widget must leave its parent's list before its memory goes.
 */
#include "activex/waveeditor/toolkit/Widget.h"

#include <algorithm>

#include "activex/waveeditor/toolkit/Toolkit.h"
#include "gfx/picturekit/MaskedPicture.h"

namespace kv::toolkit {

// Goes straight to BaseOnDestroy, so CanClose is not asked and this widget's own hook gets no
// Destroy event from here, while children still get theirs through OnDestroy.
Widget::~Widget() {
    // Needed even when created_ is false: a refused Create leaves toolkit_ set, so a timer started
    // during OnCreate would otherwise keep pointing at this object.
    StopTimer();
    // A close refusal cannot keep an object that is going: the tree goes.
    if (created_) BaseOnDestroy();
}

// The fallback covers two cases: no hook at all, and a hook that returns an empty optional to
// leave the event to the default.
int32_t Widget::AskEvent(WidgetEvent& e, int32_t fallback) {
    if (!hook_) return fallback;
    return hook_(*this, e).value_or(fallback);
}

int32_t Widget::Ask(EventKind kind, int32_t value, int32_t fallback) {
    WidgetEvent e;
    e.kind = kind;
    e.value = value;
    return AskEvent(e, fallback);
}

int32_t Widget::AskMouse(EventKind kind, int32_t modifiers, Point p) {
    WidgetEvent e;
    e.kind = kind;
    e.modifiers = modifiers;
    e.point = p;
    return AskEvent(e, 0);
}

// The values are numerators over denX and denY, used only with the full kProportional style. An
// edge moves by the parent's size change times its numerator over the denominator, so 0 pins the
// edge and a numerator equal to the denominator makes it follow fully.
void Widget::SetAnchors(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t denX, int32_t denY) {
    anchorLeft_ = left;
    anchorRight_ = right;
    anchorTop_ = top;
    anchorBottom_ = bottom;
    // A zero denominator would divide by zero: it counts as 1.
    anchorDenX_ = denX != 0 ? denX : 1;
    anchorDenY_ = denY != 0 ? denY : 1;
}

Widget* Widget::Root() {
    Widget* w = this;
    while (w->parent_ != nullptr) w = w->parent_;
    return w;
}

Widget* Widget::WindowWidget() {
    for (Widget* w = this; w != nullptr; w = w->parent_)
        if (w->HasOwnWindow()) return w;
    return nullptr;
}

// Without a toolkit the request is dropped, not kept for later.
void Widget::StartTimer(uint32_t period, bool startNow) {
    if (toolkit_ != nullptr) toolkit_->SetWidgetTimer(this, period, startNow);
}

void Widget::StopTimer() {
    if (toolkit_ != nullptr) toolkit_->KillWidgetTimers(this);
}

// The widget is listed and has its parent, toolkit and rects before OnCreate runs, so a hook can
// already use them. The surface is still an empty picture at that point; OnSize gives it its
// dimensions.
bool Widget::Create(const Rect& rect, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue) {
    if (parent == nullptr || parent == this || created_) return false;
    parent->children_.push_back(this);
    parent_ = parent;
    toolkit_ = parent->toolkit_;
    if (style != ~0u) style_ = style;
    showState_ = showFlags;
    created_ = true;
    Point size{rect.Width(), rect.Height()};
    AdjustSize(size);
    // Sets the base rect as well: later anchored layout measures from the size given here.
    SetRects(Rect::OfSize(rect.left, rect.top, size.x, size.y));
    if ((style_ & kSavedBackground) != 0) {
        if (!savedBackground_) savedBackground_ = std::make_unique<gfx::Picture>();
    } else {
        savedBackground_.reset();
    }
    surface_.reset();
    if ((style_ & kOwnSurface) != 0) {
        if ((style_ & kMaskedSurface) != 0)
            surface_ = std::make_unique<gfx::MaskedPicture>();
        else
            surface_ = std::make_unique<gfx::Picture>();
    }
    // A zero answer undoes the listing, the parent link and created_, so Create can be called
    // again.
    if (OnCreate(creationValue) == 0) {
        RemoveChild(this);
        parent_ = nullptr;
        created_ = false;
        return false;
    }
    // OnSize comes first because it allocates the surface and the saved background that
    // SaveBackground and the first redraw work with.
    OnSize(size);
    OnMoved(Point{rect_.left, rect_.top});
    if ((style_ & kSavedBackground) != 0) SaveBackground();
    OnCreated();
    Redraw();
    Present();
    return true;
}

// Works on the child's own parent, whichever widget it is called on, and leaves child->parent_
// set; callers clear that themselves.
void Widget::RemoveChild(Widget* child) {
    if (child->parent_ == nullptr) return;
    auto& list = child->parent_->children_;
    const auto it = std::find(list.begin(), list.end(), child);
    if (it != list.end()) list.erase(it);
}

// Asks depth first and stops at the first refusal; this widget's hook is asked last and only when
// every child agreed.
bool Widget::CanClose() {
    // A copy: a child's answer may change the list.
    const std::vector<Widget*> children = children_;
    for (Widget* c : children)
        if (!c->CanClose()) return false;
    return Ask(EventKind::CanClose, 0, 1) != 0;
}

// A widget that is not created counts as already destroyed. The subtree is asked before anything
// is torn down, so a refusal leaves the tree standing.
bool Widget::Destroy() {
    if (!created_) return true;
    if (!CanClose()) return false;
    OnDestroy();
    return true;
}

int32_t Widget::BaseOnDestroy() {
    // Makes a second call harmless, such as the destructor's after Destroy.
    if (!created_) return 0;
    // The next child is taken before the current one goes.
    while (!children_.empty()) {
        Widget* c = children_.front();
        if (c->created_)
            c->OnDestroy();
        else
            RemoveChild(c);
        // A created child normally unlists itself in BaseOnDestroy. If it is still in front, it is
        // erased here, or the loop would never end.
        if (!children_.empty() && children_.front() == c) children_.erase(children_.begin());
    }
    // Must happen while parent_ is still set, since presenting goes up the tree to the frame.
    if (savedBackground_) {
        if (PutBackground(OwnArea())) Present();
        savedBackground_.reset();
    }
    surface_.reset();
    RemoveChild(this);
    showState_ = kHidden;
    hovered_ = false;
    // Clears the toolkit's pointers to this widget (capture, hover, focus, timers, drag), so it
    // has to come before toolkit_ is dropped.
    if (toolkit_ != nullptr) toolkit_->ForgetWidget(this);
    // A widget out of the tree holds no toolkit: it may outlive it.
    if (!HasOwnWindow()) toolkit_ = nullptr;
    parent_ = nullptr;
    created_ = false;
    return 0;
}

// The hook hears Destroy after the teardown: children, surface and parent are already gone when it
// is asked.
int32_t Widget::OnDestroy() {
    BaseOnDestroy();
    return Ask(EventKind::Destroy);
}

// Requests 3 and 4 are stored as 1, so they never equal the stored state and reach OnShow even on
// a visible widget.
void Widget::SetShowState(int32_t state, bool redraw) {
    if (state < 0 || state > 4 || state == showState_) return;
    const bool visible = state == 1 || state == 3 || state == 4;
    showState_ = visible ? kVisible : state;
    OnShow(visible);
    if (!redraw) return;
    if (state == kVisible) {
        RedrawTreeAll();
        Present();
        return;
    }
    // With no saved background to put back, the parent redraws the area, given as rect_ because
    // that is in the parent's content coordinates.
    if (!RestoreBackground(OwnArea()) && parent_ != nullptr) parent_->RedrawRect(rect_);
    Present();
}

// OnEnable runs before the flag changes, so a hook that reads IsEnabled still sees the old state.
void Widget::Enable(bool enable, bool redraw) {
    OnEnable(enable);
    enabled_ = enable;
    if (redraw) {
        Redraw();
        Present();
    }
}

// Focus is taken provisionally so that GetFocus already names this widget while AcceptFocus is
// asked. On refusal the previous holder is put back and the parent tries, up to the root; if all
// refuse, focus stays where it was. The previous holder hears OnFocusLost only once a widget has
// accepted. Without a hook the base answer is 0, a refusal.
void Widget::SetFocus() {
    if (toolkit_ == nullptr || toolkit_->GetFocus() == this) return;
    Widget* previous = toolkit_->GetFocus();
    toolkit_->SetFocusWidget(this);
    if (AcceptFocus(this) == 0) {
        toolkit_->SetFocusWidget(previous);
        if (parent_ != nullptr) parent_->SetFocus();
        return;
    }
    if (previous != nullptr) previous->OnFocusLost(this);
}

void Widget::SetOrigin(Point origin, bool redraw) {
    origin_ = origin;
    if (redraw) {
        Redraw();
        Present();
    }
}

// With apply false the origin stays and only the repaint happens.
void Widget::ScrollBy(Point delta, bool apply) {
    if (apply) origin_ = Point{origin_.x + delta.x, origin_.y + delta.y};
    Redraw();
    Present();
}

// Clamps to the limits, the maximum winning if they conflict, then lets each child correct the
// result. A child is offered the size its style would give it, and whatever its own limits add or
// remove is passed on to this widget. For example, with a base width of 100 asked to become 60, a
// kStretchX child of base width 50 is offered 10; if its minimum is 20, this widget becomes 70
// wide. Later children measure from the size already corrected.
void Widget::AdjustSize(Point& size) {
    size.x = std::min(std::max(size.x, minSize_.x), maxSize_.x);
    size.y = std::min(std::max(size.y, minSize_.y), maxSize_.y);
    for (Widget* c : children_) {
        const Point delta{size.x - baseRect_.Width(), size.y - baseRect_.Height()};
        const Rect& b = c->baseRect_;
        Point proposed{b.Width(), b.Height()};
        if ((c->style_ & kProportional) == kProportional) {
            // Width as right - left + 1, because rect edges are inclusive, plus the difference
            // between the two edges' shares of the change.
            proposed.x = b.right - b.left + (c->anchorRight_ - c->anchorLeft_) * delta.x / c->anchorDenX_ + 1;
            proposed.y = b.bottom - b.top + (c->anchorBottom_ - c->anchorTop_) * delta.y / c->anchorDenY_ + 1;
        } else {
            if ((c->style_ & kStretchX) != 0) proposed.x += delta.x;
            if ((c->style_ & kStretchY) != 0) proposed.y += delta.y;
        }
        Point clamped = proposed;
        c->AdjustSize(clamped);
        size.x += clamped.x - proposed.x;
        size.y += clamped.y - proposed.y;
    }
}

// kProportional is tested as a full mask and excludes the other styles; the rest add up, so
// kStretchX with kMoveX shifts the right edge twice. With delta.x 100, denominator 4, left 1 and
// right 2, the left edge moves 25 and the right 50, making the child 25 wider.
Rect Widget::Anchored(const Widget& c, Rect r, Point delta) {
    const uint32_t s = c.style_;
    if ((s & kProportional) == kProportional) {
        r.left += delta.x * c.anchorLeft_ / c.anchorDenX_;
        r.right += delta.x * c.anchorRight_ / c.anchorDenX_;
        r.top += delta.y * c.anchorTop_ / c.anchorDenY_;
        r.bottom += delta.y * c.anchorBottom_ / c.anchorDenY_;
        return r;
    }
    if ((s & kStretchX) != 0) r.right += delta.x;
    if ((s & kStretchY) != 0) r.bottom += delta.y;
    if ((s & kMoveX) != 0) r.left += delta.x, r.right += delta.x;
    // Halved by an arithmetic shift: -3 moves by -2.
    if ((s & kMoveHalfX) != 0) r.left += delta.x >> 1, r.right += delta.x >> 1;
    if ((s & kMoveY) != 0) r.top += delta.y, r.bottom += delta.y;
    if ((s & kMoveHalfY) != 0) r.top += delta.y >> 1, r.bottom += delta.y >> 1;
    return r;
}

// Works from the children's current rects, so delta must be the change since the last layout, not
// since the base size.
void Widget::LayoutChildren(Point delta) {
    const std::vector<Widget*> children = children_;
    for (Widget* c : children) c->Move(Anchored(*c, c->rect_, delta), false);
}

void Widget::Move(const Rect& rect, bool redraw) {
    // Has to come before rect_ changes, while the widget still covers the place the background was
    // saved from.
    if (RestoreBackground(OwnArea()) && redraw) Present();
    Point size{rect.Width(), rect.Height()};
    AdjustSize(size);
    const Rect next = Rect::OfSize(rect.left, rect.top, size.x, size.y);
    if (next != rect_) {
        const Point oldSize = GetSize();
        // Each base edge shifts by as much as the current edge, which keeps any difference between
        // the base and current rects.
        baseRect_ = Rect{baseRect_.left + next.left - rect_.left, baseRect_.top + next.top - rect_.top,
                         baseRect_.right + next.right - rect_.right, baseRect_.bottom + next.bottom - rect_.bottom};
        rect_ = next;
        LayoutChildren(Point{size.x - oldSize.x, size.y - oldSize.y});
        if (size != oldSize) OnSize(size);
    }
    OnMoved(Point{rect_.left, rect_.top});
    if ((style_ & kSavedBackground) != 0) SaveBackground();
    if (redraw) {
        if (surface_)
            Redraw();
        else
            RedrawTreeAll();
        Present();
    }
}

// Measures the whole change from the base size, so rounding does not build up over repeated
// resizes. Two steps of 1 under kMoveHalfX move a child by 0 through LayoutChildren, but by 2 >> 1
// = 1 here.
void Widget::LayoutChildrenFromBase(Point size, bool redraw) {
    const Point delta{size.x - baseRect_.Width(), size.y - baseRect_.Height()};
    const std::vector<Widget*> children = children_;
    for (Widget* c : children) c->PlaceAt(Anchored(*c, c->baseRect_, delta), redraw);
}

void Widget::PlaceAt(const Rect& rect, bool redraw) {
    if (RestoreBackground(OwnArea()) && redraw) Present();
    const Point oldSize = GetSize();
    rect_ = rect;
    Point size{rect.Width(), rect.Height()};
    // Child rects are relative to this widget, so a pure move needs no clamping and no child
    // layout.
    if (size != oldSize) {
        AdjustSize(size);
        rect_ = Rect::OfSize(rect.left, rect.top, size.x, size.y);
        LayoutChildrenFromBase(size, false);
        OnSize(size);
    }
    OnMoved(Point{rect_.left, rect_.top});
    if ((style_ & kSavedBackground) != 0) SaveBackground();
    if (redraw) {
        if (surface_)
            Redraw();
        else
            RedrawTreeAll();
        Present();
    }
}

int32_t Widget::OnSize(Point size) {
    // A surface already of the size (a frame makes its own) is kept; a new
    // one starts black, never with whatever the memory held.
    if (surface_ && surface_->GetSize() != size) {
        // A masked surface is rescaled together with its mask.
        auto* masked = dynamic_cast<gfx::MaskedPicture*>(surface_.get());
        // If the mask does not match or resampling fails, the surface is created anew and cleared
        // like an unmasked one.
        const bool rescaled = masked != nullptr && masked->MaskMatches() && masked->Resample(size, nullptr);
        if (!rescaled && surface_->Create(size, 3, true)) surface_->Clear();
    }
    // The old background no longer fits. The new picture holds nothing useful until
    // SaveBackground, which Create, Move and PlaceAt call after this.
    savedBackground_.reset();
    if ((style_ & kSavedBackground) != 0) {
        savedBackground_ = std::make_unique<gfx::Picture>();
        savedBackground_->Create(size, 3, true);
    }
    clientRect_ = Rect::OfSize(0, 0, size.x, size.y);
    WidgetEvent e;
    e.kind = EventKind::Size;
    e.point = size;
    return AskEvent(e, 0);
}

int32_t Widget::OnMoved(Point topLeft) {
    WidgetEvent e;
    e.kind = EventKind::Moved;
    e.point = topLeft;
    return AskEvent(e, 0);
}

// The fallback of 1 lets a widget without a hook be created; only an answer of 0 refuses.
int32_t Widget::OnCreate(int32_t creationValue) { return Ask(EventKind::Create, creationValue, 1); }

int32_t Widget::OnChar(int32_t character) {
    WidgetEvent e;
    e.kind = EventKind::Char;
    e.key = character;
    return AskEvent(e, 0);
}

int32_t Widget::OnMouseEnter() {
    hovered_ = true;
    return Ask(EventKind::MouseEnter);
}

int32_t Widget::OnMouseLeave() {
    hovered_ = false;
    return Ask(EventKind::MouseLeave);
}

int32_t Widget::OnMouseWheel(int32_t modifiers, Point p, uint32_t delta) {
    WidgetEvent e;
    e.kind = EventKind::MouseWheel;
    e.modifiers = modifiers;
    e.point = p;
    e.delta = delta;
    return AskEvent(e, 0);
}

int32_t Widget::OnFocusLost(Widget* newFocus) {
    WidgetEvent e;
    e.kind = EventKind::FocusLost;
    e.other = newFocus;
    return AskEvent(e, 0);
}

int32_t Widget::AcceptFocus(Widget* asker) {
    WidgetEvent e;
    e.kind = EventKind::AcceptFocus;
    e.other = asker;
    return AskEvent(e, 0);
}

// data may be null for Drop, which takes a pointer, so a hook must check it there.
int32_t Widget::AskDrag(EventKind kind, DragData* data, Point p, bool move) {
    WidgetEvent e;
    e.kind = kind;
    e.drag = data;
    e.point = p;
    e.value = move ? 1 : 0;
    return AskEvent(e, 0);
}

int32_t Widget::DragQuery(DragData& data, Point start) { return AskDrag(EventKind::DragQuery, &data, start, false); }

int32_t Widget::DragOver(DragData& data, Point p) { return AskDrag(EventKind::DragOver, &data, p, false); }

int32_t Widget::Drop(DragData* data, Point point, bool move) { return AskDrag(EventKind::Drop, data, point, move); }

// The hook fills the caller's record. The toolkit shows a tip only when the answer is exactly 1
// and the text is not empty.
int32_t Widget::GetTooltip(TooltipRecord& record) {
    WidgetEvent e;
    e.kind = EventKind::GetTooltip;
    e.tooltip = &record;
    return AskEvent(e, 0);
}

int32_t Widget::OnPaint(const WidgetDrawContext& context) {
    WidgetEvent e;
    e.kind = EventKind::Paint;
    e.context = &context;
    return AskEvent(e, 0);
}

int32_t Widget::OnPaintOver(const WidgetDrawContext& context) {
    WidgetEvent e;
    e.kind = EventKind::PaintOver;
    e.context = &context;
    return AskEvent(e, 0);
}

bool Widget::HitTest(Point p) {
    if (hook_) {
        // A hit-test hook's answer replaces the geometric test.
        WidgetEvent e;
        e.kind = EventKind::HitTest;
        e.point = p;
        // The hook is called directly instead of through AskEvent because an empty answer must
        // fall through to the geometric test, which no fallback number could express.
        if (const std::optional<int32_t> answer = hook_(*this, e)) return *answer != 0;
    }
    if (p.x < 0 || p.y < 0 || p.x >= rect_.Width() || p.y >= rect_.Height()) return false;
    if (!surface_ || (style_ & kMaskedSurface) == 0) return true;
    const auto* masked = dynamic_cast<const gfx::MaskedPicture*>(surface_.get());
    // Inside a masked surface the mask decides, against alphaThreshold_, so a point within the
    // rect can still miss.
    return masked != nullptr && masked->HitTest(p, alphaThreshold_);
}

// Goes down one level per pass of the outer loop; a point that hits no child is left unchanged.
Widget* Widget::ChildAt(Point& point) {
    Widget* result = this;
    Point p = point;
    bool descended = true;
    while (descended) {
        descended = false;
        for (Widget* c : result->children_) {
            const Point local{p.x - c->rect_.left, p.y - c->rect_.top};
            if (c->IsVisible() && c->enabled_ && c->HitTest(local)) {
                result = c;
                // HitTest takes the point before scrolling, while the next level's rects are in
                // content coordinates, so the origin comes off only here. For example, (50, 40)
                // over a child at (20, 10) with origin (0, -100) is tested as (30, 30) and goes on
                // as (30, 130).
                p = Point{local.x - c->origin_.x, local.y - c->origin_.y};
                descended = true;
                // The loop still runs over the former widget's children, so it must stop before
                // the search goes on in the new result.
                break;
            }
        }
    }
    if (result != this) point = p;
    return result;
}

int32_t Widget::RouteKey(bool down, int32_t modifiers, int32_t key, int32_t scan) {
    WidgetEvent e;
    e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    e.modifiers = modifiers;
    e.key = key;
    e.scan = scan;
    if (AskEvent(e, 0) != 0) return 1;
    const std::vector<Widget*> children = children_;
    for (Widget* c : children) {
        if (!c->enabled_ || !c->keyTarget_) continue;
        const int32_t r = down ? c->OnKeyDown(modifiers, key, scan) : c->OnKeyUp(modifiers, key, scan);
        if (r != 0) return 1;
    }
    // Only key targets are entered from their parent, and a key target stops here instead of
    // passing the key up. That keeps a key from bouncing between parent and child.
    if (keyTarget_ || parent_ == nullptr) return 0;
    return down ? parent_->OnKeyDown(modifiers, key, scan) : parent_->OnKeyUp(modifiers, key, scan);
}

int32_t Widget::OnKeyDown(int32_t modifiers, int32_t key, int32_t scan) { return RouteKey(true, modifiers, key, scan); }

int32_t Widget::OnKeyUp(int32_t modifiers, int32_t key, int32_t scan) { return RouteKey(false, modifiers, key, scan); }

// The destroy command never reaches the hook and counts as handled even when a close refusal keeps
// the widget. Other codes go depth first through the tree, and the first nonzero answer ends the
// search.
bool Widget::Command(int32_t code, intptr_t value) {
    if (code == kDestroyCommand) {
        Destroy();
        return true;
    }
    WidgetEvent e;
    e.kind = EventKind::Command;
    // The event's value carries the code; the command's own value travels in argument.
    e.value = code;
    e.argument = value;
    if (AskEvent(e, 0) != 0) return true;
    const std::vector<Widget*> children = children_;
    for (Widget* c : children)
        if (c->Command(code, value)) return true;
    return false;
}

}  // namespace kv::toolkit
