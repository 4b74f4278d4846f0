/*
 * Keeps a tree of windows by id, each with its own pixel surface, optional shape mask and handler,
 * and turns it into what the backend shows and what the input reaches. Changes to a window mark
 * its top-level in topDirty_; Render then flattens each marked tree into a Composition, hands it
 * to the backend and clears the upload marks. Pump is the loop step: it polls raw events, routes
 * them through Dispatch to one window's handler, then runs posted work, closes popups and renders.
 * Order is held in lists, topOrder_ and each node's children, with the topmost last. Handlers may
 * destroy windows, so much of the code keeps ids and looks nodes up again.
 */
#include "platform/window/WindowLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx2d/Blit.h"

namespace kv::window {

namespace {
// 32 bits of row y of m from column x on (bits outside the mask clear).
uint32_t BitsAt(const gfx2d::Mask1& m, int32_t y, int32_t x) {
    // Nothing of the mask lies in the 32 columns from x on: at x = -32 they end at column -1, just
    // left of it. Past this test the window of 32 columns overlaps the mask by at least one
    // column.
    if (y < 0 || y >= m.Height() || x >= m.Width() || x <= -32) return 0;
    const uint32_t* row = m.GetRow(y);
    // Words off either end of the row read as zero, so a run that straddles an edge needs no case
    // of its own.
    auto word = [&](int32_t w) -> uint64_t { return w >= 0 && w < m.WordsPerRow() ? row[w] : 0u; };
    // Rounds down for negative x too, where plain division would round towards zero. x = -5 gives
    // w0 = -1 and a shift of 27, so column 0 of the mask lands in bit 5 of the result.
    const int32_t w0 = x >= 0 ? x / 32 : -((31 - x) / 32);
    const int32_t shift = x - w0 * 32;
    // Two neighbouring words are joined as the run seldom starts on a word boundary: x = 40 gives
    // w0 = 1 and shift 8, so columns 40 to 63 come from word 1 and 64 to 71 from word 2. The shift
    // stays within 0 to 31.
    const uint64_t both = word(w0) | word(w0 + 1) << 32;
    uint32_t bits = static_cast<uint32_t>(both >> shift);
    // Columns past the mask's right edge hold no bits.
    const int32_t valid = m.Width() - x;
    // valid is at least 1 here, as x lies below the width. For a mask 40 wide read at x = 32,
    // valid is 8 and the low 8 bits stay. The test also keeps the shift below 32, beyond which it
    // would be undefined.
    if (valid < 32) bits &= (1u << valid) - 1u;
    return bits;
}

// own (null: all set) cut by clip moved to (dx, dy), as a mask of w x h.
gfx2d::Mask1 CutByParent(const gfx2d::Mask1* own, const gfx2d::Mask1& clip, int32_t dx, int32_t dy, int32_t w,
                         int32_t h) {
    // The result is in the window's own coordinates, with (dx, dy) the window's place in the
    // parent. A window without area gets the empty mask back before a row is touched.
    gfx2d::Mask1 cut(w, h);
    if (cut.empty()) return cut;
    const int32_t words = cut.WordsPerRow();
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* out = cut.GetRow(y);
        for (int32_t k = 0; k < words; ++k) {
            // Works 32 columns at a time. For a window at (10, 5) in its parent, word 0 of row 0
            // takes the parent's row 5, columns 10 to 41. Parts of the window outside the parent's
            // mask read as clear and so are cut away.
            uint32_t bits = BitsAt(clip, y + dy, k * 32 + dx);
            if (own != nullptr) bits &= BitsAt(*own, y, k * 32);
            out[k] = bits;
        }
        // Nothing past the mask's own width.
        if (const int32_t tail = w % 32; tail != 0) out[words - 1] &= (1u << tail) - 1u;
    }
    return cut;
}
}  // namespace

// Without a clock the layer makes and owns a SteadyClock. A clock passed in is not owned and is
// used through a plain pointer, so it must outlive the layer.
WindowLayer::WindowLayer(std::unique_ptr<Backend> backend, Clock* clock) : backend_(std::move(backend)) {
    if (clock == nullptr) {
        ownClock_ = std::make_unique<SteadyClock>();
        clock = ownClock_.get();
    }
    clock_ = clock;
}

WindowLayer::~WindowLayer() {
    // Copied because Destroy takes each id out of topOrder_ while the loop runs.
    const std::vector<WindowId> tops = topOrder_;
    for (WindowId id : tops) Destroy(id);
}

// Gives null for an id that is not in the tree, which callers take as "window gone". The pointer
// dies with the node, so keep the id and not the pointer across anything that may destroy windows.
WindowLayer::Node* WindowLayer::Find(WindowId id) {
    KV_ASSERT_THREAD(ui_);
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}
const WindowLayer::Node* WindowLayer::Find(WindowId id) const {
    KV_ASSERT_THREAD(ui_);
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- the tree

WindowId WindowLayer::Create(WindowId parent, const Rect& rect, const std::string& name, gfx2d::Color background) {
    KV_ASSERT_THREAD(ui_);
    if (parent != kNoWindow && Find(parent) == nullptr) return kNoWindow;
    // Ids count upwards and are not handed out again after a Destroy, so a stale id finds nothing
    // and cannot reach a newer window.
    const WindowId id = nextId_++;
    Node& n = nodes_[id];
    n.id = id;
    n.name = name;
    n.rect = rect;
    n.background = background;
    // Needs rect and background set already: the new surface takes its size from one and its fill
    // from the other.
    ResizeSurface(n);
    AttachOnTop(n, parent);
    return id;
}

// Brings the surface to the size of n.rect, with negative sizes taken as 0. Going from 100x50 to
// 120x40 keeps columns 0 to 99 of the first 40 rows and fills the 20 new columns with the
// background.
void WindowLayer::ResizeSurface(Node& n) {
    const int32_t w = std::max(n.rect.Width(), 0), h = std::max(n.rect.Height(), 0);
    if (n.surface.Width() == w && n.surface.Height() == h && !n.surface.empty()) return;
    // Filled at once: no zeroing first.
    gfx2d::Surface fresh(w, h, gfx2d::PixelFormat::Bgra32, gfx2d::kUninitializedPixels);
    if (!fresh.empty()) {
        // The fill has to cover the whole surface, as its pixels start out uninitialised.
        gfx2d::Fill(fresh.View(), fresh.View().GetBounds(), n.background);
        // What was drawn survives a resize where it still fits.
        if (!n.surface.empty()) gfx2d::Blit(fresh.View(), Point{0, 0}, n.surface.View(), n.surface.View().GetBounds());
    }
    // The old surface is replaced here, so a view taken with GetSurface before a size change must
    // be fetched again.
    n.surface = std::move(fresh);
    n.fullUpload = true;
}

void WindowLayer::Destroy(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr) return;
    // Detach comes first, while the node can still be found: it unlinks the window, takes down its
    // native window and marks the parent's top-level for a repaint. DestroyRec then removes the
    // subtree.
    Detach(*n);
    DestroyRec(id);
}

// Removes a node and everything below it, children first. The children are not detached one by
// one, as the list that names them goes with this node; the root of the subtree must have been
// detached by the caller.
void WindowLayer::DestroyRec(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr) return;
    const std::vector<WindowId> kids = n->children;
    for (WindowId k : kids) DestroyRec(k);
    // Done while the node still exists. The lines after it clear the other fields that could still
    // name this id, so a new field of the layer that holds a window id needs its line here too.
    if (textInput_ == id) StopTextInput(id);
    if (focus_ == id) focus_ = kNoWindow;
    if (focusAsked_ == id) focusAsked_ = kNoWindow;
    if (capture_ == id) capture_ = kNoWindow;
    if (pressCapture_ == id) pressCapture_ = kNoWindow;
    if (pointerOver_ == id) pointerOver_ = kNoWindow;
    if (lastPressTarget_ == id) lastPressTarget_ = kNoWindow;
    // Owned windows outlive their owner and merely lose the link.
    for (auto& [oid, o] : nodes_)
        if (o.owner == id) o.owner = kNoWindow;
    backend_->Forget(id);
    nodes_.erase(id);
}

// Takes a window out of the list that holds it. Afterwards it has no parent and yet is not in
// topOrder_, a state in between that AttachOnTop or DestroyRec must end at once.
void WindowLayer::Detach(Node& n) {
    if (n.parent == kNoWindow) {
        auto it = std::find(topOrder_.begin(), topOrder_.end(), n.id);
        if (it != topOrder_.end()) {
            topOrder_.erase(it);
            // A top-level that becomes a child loses its native window here. Its place, title,
            // icon, shape and kind stay in the node, from which MakeNative can build it again.
            if (n.native) backend_->DestroyTopLevel(n.id);
            n.native = false;
            topDirty_.erase(n.id);
        }
    } else if (Node* p = Find(n.parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), n.id), c.end());
        if (n.visible) MarkTopDirty(p->id);
    }
    n.parent = kNoWindow;
}

void WindowLayer::AttachOnTop(Node& n, WindowId parent) {
    n.parent = parent;
    if (parent == kNoWindow) {
        topOrder_.push_back(n.id);
        // The window was added last, above the always-on-top ones; sorting puts it below them
        // unless it is one itself.
        SortTopOrder();
        // Hidden top-level windows stay virtual until first shown: a skin
        // keeps many hidden windows and the window system need not hold them.
        if (n.visible) MakeNative(n);
    } else {
        // The parent must exist, as it is not tested here; Create and SetParent both check it
        // first.
        Find(parent)->children.push_back(n.id);
        if (n.visible) MarkTopDirty(n.id);
    }
}

// Creates the backend's window and replays what the node has gathered while virtual, so setters
// may be called before the first show. Showing comes after shape, title and icon, so that it
// appears with them in place.
void WindowLayer::MakeNative(Node& n) {
    if (n.native) return;
    n.native = true;
    n.active = false;
    backend_->CreateTopLevel(n.id, n.rect, n.kind);
    if (n.shaped) backend_->SetTopLevelShape(n.id, &n.shape);
    if (n.alwaysOnTop) backend_->SetAlwaysOnTop(n.id, true);
    // An owner that is still virtual is skipped. The link is not lost: when that owner is made
    // native later, the loop at the end of its own MakeNative sets it.
    if (const Node* o = Find(n.owner); o != nullptr && o->native) backend_->SetTopLevelOwner(n.id, n.owner);
    if (!n.title.empty()) backend_->SetTitle(n.id, n.title);
    if (!n.icon.empty()) backend_->SetIcon(n.id, n.icon.View());
    if (n.visible) backend_->ShowTopLevel(n.id, true);
    // Windows that wait for this one as their owner get it now that it is
    // shown: a window manager may not follow an owner it does not manage yet.
    for (WindowId t : topOrder_)
        if (const Node* w = Find(t); w != nullptr && w->native && w->owner == n.id && w->id != n.id)
            backend_->SetTopLevelOwner(w->id, n.id);
    MarkTopDirty(n.id);
}

// For changes that leave a subtree's pixels alone but alter how it is cut, such as a new shape on
// an ancestor: the children's cut masks change with it, so they must go to the backend whole as
// well.
void WindowLayer::MarkSubtreeFull(Node& n) {
    n.fullUpload = true;
    for (WindowId k : n.children)
        if (Node* c = Find(k)) MarkSubtreeFull(*c);
}

// Keeps topOrder_ in two groups, normal windows first and always-on-top ones after, each in its
// former order. With B on top, A, B, C becomes A, C, B. Every id in the list must still have its
// node, which is why Destroy detaches before it erases.
void WindowLayer::SortTopOrder() {
    std::stable_partition(topOrder_.begin(), topOrder_.end(), [this](WindowId id) { return !Find(id)->alwaysOnTop; });
}

WindowId WindowLayer::Parent(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->parent : kNoWindow;
}

// A copy, ordered from the bottommost child to the topmost.
std::vector<WindowId> WindowLayer::GetChildren(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->children : std::vector<WindowId>{};
}

// Follows the parent links up; a top-level window gives itself and an unknown id gives kNoWindow.
WindowId WindowLayer::TopLevelOf(WindowId id) const {
    const Node* n = Find(id);
    while (n != nullptr && n->parent != kNoWindow) n = Find(n->parent);
    return n ? n->id : kNoWindow;
}

void WindowLayer::SetParent(WindowId id, WindowId newParent) {
    Node* n = Find(id);
    if (n == nullptr || (newParent != kNoWindow && Find(newParent) == nullptr)) return;
    // A window can never become its own ancestor.
    for (WindowId a = newParent; a != kNoWindow; a = Parent(a))
        if (a == id) return;
    // Asking for the parent it already has still has an effect: the window comes to the top of its
    // siblings.
    if (n->parent == newParent && newParent != kNoWindow) {
        Raise(id);
        return;
    }
    if (n->parent == kNoWindow && newParent == kNoWindow) return;
    // The rect is left as it is and now counts from the new parent. A child at (10, 10) in a
    // window at (200, 100) that is made top-level moves from (210, 110) to (10, 10) on the screen,
    // so callers that want it to stay put must set the rect too.
    Detach(*n);
    MarkSubtreeFull(*n);
    AttachOnTop(*n, newParent);
    if (n->visible) MarkTopDirty(id);
}

void WindowLayer::SetName(WindowId id, const std::string& name) {
    if (Node* n = Find(id)) n->name = name;
}

std::string WindowLayer::GetName(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->name : std::string{};
}

// ---------------------------------------------------------------- place, order, visibility

void WindowLayer::SetRect(WindowId id, const Rect& rect) {
    Node* n = Find(id);
    if (n == nullptr || n->rect == rect) return;
    if (n->visible && n->parent != kNoWindow) MarkTopDirty(id);
    const bool moved = n->rect.left != rect.left || n->rect.top != rect.top;
    // Must come before ResizeSurface, which reads the new size from the node.
    n->rect = rect;
    ResizeSurface(*n);
    if (n->parent == kNoWindow)
        backend_->SetTopLevelRect(id, rect);
    else if (moved)
        MarkSubtreeFull(*n);  // the parents' shapes now cut it elsewhere
    MarkTopDirty(id);
}

Rect WindowLayer::GetRect(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->rect : Rect{};
}

// Adds up the places of the window and all its ancestors. Point (3, 4) in a child at (10, 20) of a
// top-level at (100, 50) gives (113, 74). An unknown id gives the point back unchanged.
Point WindowLayer::ClientToScreen(WindowId id, Point p) const {
    for (const Node* n = Find(id); n != nullptr; n = Find(n->parent)) {
        p.x += n->rect.left;
        p.y += n->rect.top;
    }
    return p;
}

Rect WindowLayer::ScreenRect(WindowId id) const {
    const Node* n = Find(id);
    if (n == nullptr) return Rect{};
    const Point o = ClientToScreen(id, Point{0, 0});
    return Rect::FromSize(o.x, o.y, n->rect.Width(), n->rect.Height());
}

void WindowLayer::Show(WindowId id, bool visible) {
    Node* n = Find(id);
    if (n == nullptr || n->visible == visible) return;
    n->visible = visible;
    if (n->parent == kNoWindow) {
        // The first show makes the native window; later hides and shows reuse it.
        if (visible && !n->native)
            MakeNative(*n);  // shows it too
        else if (n->native)
            backend_->ShowTopLevel(id, visible);
    }
    // Set on hiding as well, so the window is sent whole when it next takes part in a composition.
    n->fullUpload = true;
    MarkTopDirty(id);
}

bool WindowLayer::IsVisible(WindowId id) const {
    const Node* n = Find(id);
    return n && n->visible;
}

// Unlike IsVisible, which answers for the window's own flag, this needs every ancestor to be
// visible too.
bool WindowLayer::IsShown(WindowId id) const {
    const Node* n = Find(id);
    if (n == nullptr) return false;
    for (; n != nullptr; n = Find(n->parent))
        if (!n->visible) return false;
    return true;
}

// For a child the activate argument has no effect, since activation belongs to native windows; it
// just moves to the end of its parent's list.
void WindowLayer::Raise(WindowId id, bool activate) {
    Node* n = Find(id);
    if (n == nullptr) return;
    if (n->parent == kNoWindow) {
        topOrder_.erase(std::remove(topOrder_.begin(), topOrder_.end(), id), topOrder_.end());
        topOrder_.push_back(id);
        // A raised normal window still ends up below the always-on-top ones.
        SortTopOrder();
        if (n->native) backend_->RaiseTopLevel(id, activate);
        return;
    }
    auto& c = Find(n->parent)->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
    c.push_back(id);
    MarkTopDirty(id);
}

void WindowLayer::Minimise(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr || n->parent != kNoWindow || !n->native || !IsVisible(id)) return;
    backend_->MinimiseTopLevel(id);
}

void WindowLayer::Restore(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr || n->parent != kNoWindow || !n->native || !IsVisible(id)) return;
    backend_->RestoreTopLevel(id);
}

void WindowLayer::Lower(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr) return;
    auto& c = n->parent == kNoWindow ? topOrder_ : Find(n->parent)->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
    c.insert(c.begin(), id);
    if (n->parent == kNoWindow) {
        // Lowering stays within the window's group. With B and C always on top, lowering C in A,
        // B, C first gives C, A, B and after the sort A, C, B.
        SortTopOrder();
        if (n->native) backend_->LowerTopLevel(id);
        return;
    }
    MarkTopDirty(id);
}

void WindowLayer::SetAlwaysOnTop(WindowId id, bool onTop) {
    Node* n = Find(id);
    if (n == nullptr || n->alwaysOnTop == onTop) return;
    n->alwaysOnTop = onTop;
    // A child just keeps the flag; it takes effect through SortTopOrder and MakeNative if the
    // window becomes top-level.
    if (n->parent == kNoWindow) {
        SortTopOrder();
        backend_->SetAlwaysOnTop(id, onTop);
    }
}

bool WindowLayer::AlwaysOnTop(WindowId id) const {
    const Node* n = Find(id);
    return n && n->alwaysOnTop;
}

void WindowLayer::SetInputTransparent(WindowId id, bool transparent) {
    if (Node* n = Find(id)) n->inputTransparent = transparent;
}

void WindowLayer::SetFocusOnClick(WindowId id, bool takesFocus) {
    if (Node* n = Find(id)) n->takesFocus = takesFocus;
}

void WindowLayer::SetKind(WindowId id, WindowKind kind) {
    Node* n = Find(id);
    if (n == nullptr || n->kind == kind) return;
    n->kind = kind;
    // For a child or a window that is still virtual the kind is just noted, and MakeNative passes
    // it on.
    if (n->parent != kNoWindow || !n->native) return;
    // The window system fixes a window's kind when it is made: make it again.
    backend_->DestroyTopLevel(id);
    backend_->Forget(id);
    // Without this MakeNative would return at once. It then replays shape, title, icon and owner,
    // and links the windows owned by this one to the new native window.
    n->native = false;
    n->fullUpload = true;
    if (n->visible) MakeNative(*n);
}

WindowKind WindowLayer::GetKind(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->kind : WindowKind::Normal;
}

void WindowLayer::SetOwner(WindowId id, WindowId owner) {
    Node* n = Find(id);
    if (n == nullptr || owner == id || (owner != kNoWindow && Find(owner) == nullptr)) return;
    n->owner = owner;
    const Node* o = Find(owner);
    // The backend hears of the owner when both windows are native, or when the owner is being
    // removed. Otherwise MakeNative makes the link, whichever of the two comes later.
    if (n->native && (owner == kNoWindow || (o != nullptr && o->native))) backend_->SetTopLevelOwner(id, owner);
}

WindowId WindowLayer::GetOwner(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->owner : kNoWindow;
}

// The active flags follow the backend's Activate and Deactivate events, not the layer's own focus.
bool WindowLayer::ProgramActive() const {
    for (WindowId t : topOrder_)
        if (const Node* n = Find(t); n != nullptr && n->active) return true;
    return false;
}

void WindowLayer::SetTitle(WindowId id, const std::string& utf8) {
    Node* n = Find(id);
    if (n == nullptr) return;
    n->title = utf8;
    if (n->parent == kNoWindow) backend_->SetTitle(id, utf8);
}

std::string WindowLayer::GetTitle(WindowId id) const {
    const Node* n = Find(id);
    return n ? n->title : std::string{};
}

void WindowLayer::SetIcon(WindowId id, const gfx2d::SurfaceView& icon) {
    Node* n = Find(id);
    if (n == nullptr || !icon.Valid()) return;
    // The node keeps its own copy, so the caller's pixels may go and a window made native later
    // still gets the icon. An invalid view changes nothing and leaves the earlier icon in place.
    n->icon = gfx2d::Surface(icon.width, icon.height, icon.format);
    gfx2d::Blit(n->icon.View(), Point{0, 0}, icon, icon.GetBounds());
    if (n->native) backend_->SetIcon(id, n->icon.View());
}

// ---------------------------------------------------------------- shape

void WindowLayer::SetShape(WindowId id, gfx2d::Mask1 mask) {
    Node* n = Find(id);
    if (n == nullptr) return;
    n->shape = std::move(mask);
    // Kept apart from the mask, so that a mask with no bits set is still a shape, while ClearShape
    // gives the full rectangle back.
    n->shaped = true;
    MarkSubtreeFull(*n);
    if (n->parent == kNoWindow) backend_->SetTopLevelShape(id, &n->shape);
    MarkTopDirty(id);
}

void WindowLayer::SetShape(WindowId id, const gfx2d::Region& region) {
    const Node* n = Find(id);
    if (n == nullptr) return;
    // The region becomes a mask of the window's present size. SetRect does not touch the mask, so
    // a shape that should follow a new size has to be set again.
    SetShape(id, region.ToMask(std::max(n->rect.Width(), 0), std::max(n->rect.Height(), 0)));
}

void WindowLayer::ClearShape(WindowId id) {
    Node* n = Find(id);
    if (n == nullptr || !n->shaped) return;
    n->shape = gfx2d::Mask1{};
    n->shaped = false;
    MarkSubtreeFull(*n);
    if (n->parent == kNoWindow) backend_->SetTopLevelShape(id, nullptr);
    MarkTopDirty(id);
}

// Null means that the window has no shape of its own. The pointer leads into the node, so it must
// not be kept past the window's end.
const gfx2d::Mask1* WindowLayer::Shape(WindowId id) const {
    const Node* n = Find(id);
    return n && n->shaped ? &n->shape : nullptr;
}

// Looks at the window's own rectangle and shape, with x and y in its own coordinates. Visibility
// and the ancestors' shapes are left to HitTest, which checks them on its way down.
bool WindowLayer::Covers(WindowId id, int32_t x, int32_t y) const {
    const Node* n = Find(id);
    if (n == nullptr || x < 0 || y < 0 || x >= n->rect.Width() || y >= n->rect.Height()) return false;
    return !n->shaped || n->shape.Test(x, y);
}

// ---------------------------------------------------------------- drawing

gfx2d::SurfaceView WindowLayer::GetSurface(WindowId id) {
    // The view leads to the window's own pixels. Drawing into it marks nothing, so Invalidate has
    // to follow for the change to be presented.
    Node* n = Find(id);
    return n ? n->surface.View() : gfx2d::SurfaceView{};
}

void WindowLayer::Invalidate(WindowId id) {
    const Node* n = Find(id);
    if (n) Invalidate(id, Rect::FromSize(0, 0, n->rect.Width(), n->rect.Height()));
}

void WindowLayer::Invalidate(WindowId id, const Rect& local) {
    Node* n = Find(id);
    if (n == nullptr) return;
    const Rect r = local.Intersect(Rect::FromSize(0, 0, n->rect.Width(), n->rect.Height()));
    if (r.empty()) return;
    // One rectangle holds all the dirt: two 10x10 corners at opposite ends of a 100x100 window
    // make the whole window dirty.
    n->dirty = n->dirty.Unite(r);
    // The dirt of a window that is not shown is kept without asking for a present; the Show that
    // brings it back marks the top-level.
    if (IsShown(id)) MarkTopDirty(id);
}

void WindowLayer::SetGlView(WindowId id, GlView* view) {
    Node* n = Find(id);
    if (n == nullptr) return;
    // What the window showed before is drawn again whole: its surface once
    // the view goes.
    if (n->gl != view) n->fullUpload = true;
    // The view is not owned, so it has to be taken off the window before it goes. Setting the same
    // view again still asks for a present, without a full upload of the surface.
    n->gl = view;
    MarkTopDirty(id);
}

void WindowLayer::MarkTopDirty(WindowId id) {
    const WindowId top = TopLevelOf(id);
    if (top != kNoWindow) topDirty_[top] = true;
}

// Adds n and then its children to out, so items run from back to front. origin is n's place in the
// top-level window, clip what the ancestors' rectangles leave, and clipShape the parent's mask,
// placed at clipOrigin. In a 200x100 top-level, a 100x80 child at (150, 60) gets dest (150, 60) to
// (250, 140) and clip (150, 60) to (200, 100).
void WindowLayer::Collect(const Node& n, Point origin, Rect clip, const gfx2d::Mask1* clipShape, Point clipOrigin,
                          Composition& out) const {
    if (!n.visible) return;
    const Rect dest = Rect::FromSize(origin.x, origin.y, n.rect.Width(), n.rect.Height());
    const Rect myClip = clip.Intersect(dest);
    if (myClip.empty() && n.children.empty()) return;
    // The parents' shapes cut this window too: what lies in a cut-away part
    // of a parent is neither shown nor hit.
    const gfx2d::Mask1* shape = n.shaped ? &n.shape : nullptr;
    if (clipShape != nullptr) {
        const int32_t w = std::max(n.rect.Width(), 0), h = std::max(n.rect.Height(), 0);
        // The parent's mask handed down here is itself already cut by those above it, so one cut
        // per level is enough. An unshaped window gets a mask as well once an ancestor is shaped.
        auto cut = std::make_shared<gfx2d::Mask1>(
            CutByParent(shape, *clipShape, origin.x - clipOrigin.x, origin.y - clipOrigin.y, w, h));
        // Items hold plain pointers to the masks; the composition owns the cut ones and keeps them
        // alive as long as itself.
        out.madeShapes.push_back(cut);
        shape = cut.get();
    }
    CompositionItem item;
    item.id = n.id;
    item.dest = dest;
    item.clip = myClip;
    // Points into the node and is not copied, so a composition must be used before the tree
    // changes.
    item.surface = &n.surface;
    item.shape = shape;
    item.dirty = n.dirty;
    item.fullUpload = n.fullUpload;
    item.gl = n.gl;
    out.items.push_back(item);
    for (WindowId k : n.children) {
        const Node* c = Find(k);
        if (c == nullptr) continue;
        Collect(*c, Point{origin.x + c->rect.left, origin.y + c->rect.top}, myClip, shape, origin, out);
    }
}

Composition WindowLayer::GetComposition(WindowId topLevel) const {
    Composition c;
    const Node* n = Find(topLevel);
    // A child or an unknown id gives the empty composition.
    if (n == nullptr || n->parent != kNoWindow) return c;
    c.topLevel = topLevel;
    c.width = n->rect.Width();
    c.height = n->rect.Height();
    c.animating = Animating();
    // Coordinates start at the top-level's own corner, not at the screen's, so moving the window
    // leaves its composition the same.
    Collect(*n, Point{0, 0}, Rect::FromSize(0, 0, c.width, c.height), nullptr, Point{0, 0}, c);
    return c;
}

void WindowLayer::RepaintNow(WindowId id) {
    const WindowId top = TopLevelOf(id);
    Node* t = Find(top);
    // A hidden top-level keeps its entry in topDirty_, as the erase below is not reached, and is
    // painted by the first Render after it is shown.
    if (t == nullptr || !t->visible) return;
    const Composition c = GetComposition(top);
    backend_->Present(c);
    // The marks are cleared after the present and just for the windows that were in it. Hidden
    // windows, and childless ones clipped away altogether, keep theirs until they do appear.
    for (const CompositionItem& item : c.items) {
        if (Node* n = Find(item.id)) {
            n->dirty = Rect{};
            n->fullUpload = false;
        }
    }
    topDirty_.erase(top);
}

void WindowLayer::Render() {
    // The ids are gathered first because RepaintNow erases from topDirty_.
    std::vector<WindowId> tops;
    for (auto& [id, dirty] : topDirty_)
        if (dirty) tops.push_back(id);
    for (WindowId id : tops) RepaintNow(id);
}

// ---------------------------------------------------------------- input

void WindowLayer::SetHandler(WindowId id, WindowHandler* handler) {
    if (Node* n = Find(id)) n->handler = handler;
}

WindowHandler* WindowLayer::HandlerOf(WindowId id) const {
    const Node* n = Find(id);
    return n != nullptr ? n->handler : nullptr;
}

// Finds the deepest window under a point, trying the topmost children first and falling back on
// the window itself. A child can be hit just where its parent covers the point, so parts outside
// the parent or in its cut-away shape do not count. Point (30, 40) becomes (10, 30) for a child at
// (20, 10).
WindowId WindowLayer::HitTest(WindowId id, Point local) const {
    const Node* n = Find(id);
    if (n == nullptr || !n->visible || !Covers(id, local.x, local.y)) return kNoWindow;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
        const Node* c = Find(*it);
        // Skips the child with its whole subtree, so the point falls through to what lies below.
        if (c == nullptr || c->inputTransparent) continue;
        const WindowId hit = HitTest(*it, Point{local.x - c->rect.left, local.y - c->rect.top});
        if (hit != kNoWindow) return hit;
    }
    return id;
}

// Goes from the topmost top-level down; where a shape is cut away the search goes on with the
// windows beneath. HitTest does not look at the flag of the window it starts from, so it is tested
// here.
WindowId WindowLayer::WindowAt(Point screen) const {
    for (auto it = topOrder_.rbegin(); it != topOrder_.rend(); ++it) {
        const Node* t = Find(*it);
        if (t == nullptr || t->inputTransparent) continue;
        const WindowId hit = HitTest(*it, Point{screen.x - t->rect.left, screen.y - t->rect.top});
        if (hit != kNoWindow) return hit;
    }
    return kNoWindow;
}

// Feeds a drop through Dispatch as if the backend had reported it, before returning. True means
// that a window lies at the point, not that a handler took the drop.
bool WindowLayer::DropAt(Point screen, std::vector<std::string> files, std::vector<std::string> urls) {
    const WindowId hit = WindowAt(screen);
    if (hit == kNoWindow) return false;
    const Node* top = Find(TopLevelOf(hit));
    if (top == nullptr) return false;
    RawEvent e;
    e.type = RawEvent::Type::Drop;
    e.topLevel = top->id;
    e.x = static_cast<float>(screen.x - top->rect.left);
    e.y = static_cast<float>(screen.y - top->rect.top);
    e.button = kButtonLeft;
    e.files = std::move(files);
    e.urls = std::move(urls);
    Dispatch(e);
    return true;
}

void WindowLayer::SetFocus(WindowId id) {
    if (id != kNoWindow && Find(id) == nullptr) return;
    ChangeFocus(id);
    const WindowId top = TopLevelOf(id);
    // Only normal top-level windows ask the window system for the keyboard; focus in a popup stays
    // a matter of the layer, and the key routing in Dispatch allows for it.
    if (const Node* t = Find(top); t != nullptr && t->kind == WindowKind::Normal) {
        backend_->FocusTopLevel(top);
        // Remembers a top-level whose activation is still awaited. An Activate event clears it, as
        // does a mouse press in another top-level.
        focusAsked_ = t->active ? kNoWindow : top;
    }
}

void WindowLayer::SetCapture(WindowId id) {
    // An unknown id is ignored and leaves an earlier capture in force. While set, the capture
    // takes all mouse presses, releases and moves, whatever lies under the pointer.
    if (Find(id) != nullptr) capture_ = id;
}

void WindowLayer::ReleaseCapture() { capture_ = kNoWindow; }

bool WindowLayer::Pump() {
    KV_ASSERT_THREAD(ui_);
    std::vector<RawEvent> events;
    backend_->Poll(events, Animating());
    bool quit = false;
    for (const RawEvent& e : events) {
        if (e.type == RawEvent::Type::Quit) {
            // The rest of the batch is still dispatched, and this Pump still renders, before the
            // caller is told to stop.
            quit = true;
            continue;
        }
        Dispatch(e);
        ++eventsDispatched_;
    }
    RunPosted();
    ClosePopupsIfInactive();
    // Comes after the events, the posted work and the popups, so that what they changed is shown
    // within the same Pump.
    Render();
    if (quitRequested_) {
        // Cleared as it is reported, so one request ends one Pump and a later call can run on.
        quitRequested_ = false;
        quit = true;
    }
    return !quit;
}

// Moving from one window of the program to another can deactivate the first before the second is
// activated. The delay bridges that gap: popups close when no window has become active again by
// kPopupCloseDelayMs after the time noted at the Deactivate.
void WindowLayer::ClosePopupsIfInactive() {
    if (!inactiveSince_) return;
    if (ProgramActive()) {
        inactiveSince_ = false;
        return;
    }
    if (clock_->NowMs() - inactiveSinceMs_ < kPopupCloseDelayMs) return;
    // Cleared before any handler runs, so popups close once for each loss of activation, and it
    // takes a new Deactivate to start the wait again.
    inactiveSince_ = false;
    const std::vector<WindowId> tops = topOrder_;
    for (WindowId t : tops) {
        Node* n = Find(t);
        if (n == nullptr || n->kind != WindowKind::Popup || !n->visible) continue;
        Show(t, false);
        // The handler may destroy the popup; nothing of it is touched after.
        if (Node* again = Find(t); again != nullptr && again->handler != nullptr) again->handler->OnPopupClosed();
    }
}

void WindowLayer::PointerOver(WindowId id) {
    if (id == pointerOver_) return;
    const WindowId left = pointerOver_;
    // Set before the handler is called, so that a call coming back in here already sees the new
    // window.
    pointerOver_ = id;
    // The handler may destroy windows; the one left is looked up afresh.
    if (Node* n = Find(left); n != nullptr && n->handler != nullptr) n->handler->OnPointerLeave();
}

void WindowLayer::Dispatch(const RawEvent& e) {
    Node* top = Find(e.topLevel);
    if (top == nullptr) return;
    using T = RawEvent::Type;
    const Point screen{top->rect.left + static_cast<int32_t>(e.x), top->rect.top + static_cast<int32_t>(e.y)};
    // Decides who gets the mouse: an explicit capture first, then the window where the held button
    // went down, and last the window under the pointer.
    auto pointerTarget = [&]() -> WindowId {
        if (capture_ != kNoWindow) return capture_;
        if (pressCapture_ != kNoWindow) return pressCapture_;
        return HitTest(top->id, Point{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)});
    };
    // Turns the event's place in its top-level into the target's own coordinates, keeping
    // fractions. With the top-level at (100, 50) and the target at (10, 20) in it, an event at
    // (30, 25) gives (20, 5). A captured target may get negative values, or ones beyond its size.
    auto localOf = [&](WindowId target, float& x, float& y) {
        const Point o = ClientToScreen(target, Point{0, 0});
        x = static_cast<float>(top->rect.left - o.x) + e.x;
        y = static_cast<float>(top->rect.top - o.y) + e.y;
    };
    switch (e.type) {
        case T::MouseDown:
        case T::MouseUp:
        case T::MouseMove: {
            // A press in another top-level means the user has moved on, so the activation asked
            // for is no longer awaited.
            if (e.type == T::MouseDown && focusAsked_ != top->id) focusAsked_ = kNoWindow;
            const WindowId target = pointerTarget();
            int32_t clicks = 0;
            if (e.type == T::MouseDown) {
                // Just the first button down picks the window. With the left button held from A, a
                // right press over B still goes to A, until both are released.
                if (buttonsHeld_ == 0) pressCapture_ = target;
                buttonsHeld_ |= e.button;
                const uint32_t now = clock_->NowMs();
                // Each press is compared with the one before it, so three quick presses on one
                // spot count 1, 2, 3. Another target or button, too long a pause or too great a
                // distance starts again at 1.
                const bool again = target == lastPressTarget_ && e.button == lastPressButton_ &&
                                   now - lastPressMs_ <= kMultiClickMs &&
                                   std::abs(screen.x - lastPressAt_.x) <= kMultiClickSlop &&
                                   std::abs(screen.y - lastPressAt_.y) <= kMultiClickSlop;
                clicks_ = again ? clicks_ + 1 : 1;
                lastPressTarget_ = target;
                lastPressButton_ = e.button;
                lastPressAt_ = screen;
                lastPressMs_ = now;
                clicks = clicks_;
                // The click gives the focus to the nearest window that takes it.
                for (WindowId w = target; w != kNoWindow; w = Parent(w)) {
                    const Node* f = Find(w);
                    if (f != nullptr && f->takesFocus) {
                        ChangeFocus(w);
                        break;
                    }
                }
            } else if (e.type == T::MouseUp) {
                // The release reports the count of its own press; a button other than the last one
                // pressed gets 1.
                clicks = e.button == lastPressButton_ ? clicks_ : 1;
                buttonsHeld_ &= ~e.button;
                // The target was chosen above, so this release still reaches the window that was
                // pressed, and the next move goes by the pointer again.
                if (buttonsHeld_ == 0) pressCapture_ = kNoWindow;
            }
            PointerOver(target);
            Node* n = Find(target);
            if (n == nullptr || n->handler == nullptr) return;
            MouseEvent m{e.button, e.shift, 0, 0, clicks};
            localOf(target, m.x, m.y);
            if (e.type == T::MouseDown)
                n->handler->OnMouseDown(m);
            else if (e.type == T::MouseUp)
                n->handler->OnMouseUp(m);
            else
                n->handler->OnMouseMove(m);
            return;
        }
        case T::Wheel: {
            // The wheel follows the focus as long as that lies in the window the event came to;
            // otherwise it goes where the mouse would.
            WindowId target = focus_ != kNoWindow && TopLevelOf(focus_) == top->id ? focus_ : pointerTarget();
            Node* n = Find(target);
            if (n == nullptr || n->handler == nullptr) return;
            WheelEvent w{e.delta, e.shift, 0, 0};
            localOf(target, w.x, w.y);
            n->handler->OnWheel(w);
            return;
        }
        case T::KeyDown:
        case T::KeyUp: {
            // Without a focus inside this top-level, the top-level itself takes the keys.
            WindowId target = focus_ != kNoWindow && TopLevelOf(focus_) == top->id ? focus_ : top->id;
            // The window system never gives a popup the keyboard: a shown
            // popup holding the layer's focus takes the keys of every window.
            if (const Node* p = Find(TopLevelOf(focus_));
                p != nullptr && p->kind == WindowKind::Popup && IsShown(focus_))
                target = focus_;
            // Tested last so that it wins over the choices above and can send the keys to a focus
            // in another top-level.
            if (HandingOverFrom(top->id)) target = focus_;
            Node* n = Find(target);
            if (n == nullptr || n->handler == nullptr) return;
            const KeyEvent k{e.keyCode, e.shift, e.character};
            if (e.type == T::KeyDown)
                n->handler->OnKeyDown(k);
            else
                n->handler->OnKeyUp(k);
            return;
        }
        case T::DragOver:
        case T::Drop: {
            // Drags go by the place alone: captures are not asked, so a window holding the mouse
            // does not draw them to itself.
            const WindowId target = HitTest(top->id, Point{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)});
            Node* n = Find(target);
            if (n == nullptr || n->handler == nullptr) return;
            DropEvent d{e.files, e.urls, e.button, e.shift, 0, 0};
            localOf(target, d.x, d.y);
            if (e.type == T::Drop)
                n->handler->OnDrop(d);
            else
                n->handler->OnDragOver(d);
            return;
        }
        case T::Activate:
        case T::Deactivate:
            top->active = e.type == T::Activate;
            if (e.type == T::Activate) focusAsked_ = kNoWindow;
            if (e.type == T::Activate) FocusActivated(top->id);
            // The focus change's handlers may have destroyed the window.
            top = Find(e.topLevel);
            if (top == nullptr) return;
            // The first Deactivate starts the wait; later ones do not push it back. An Activate
            // leaves it standing, and ClosePopupsIfInactive drops it once it finds an active
            // window.
            if (e.type == T::Deactivate && !inactiveSince_) {
                inactiveSince_ = true;
                inactiveSinceMs_ = clock_->NowMs();
            }
            if (top->handler) top->handler->OnActivate(e.type == T::Activate);
            return;
        case T::StateChange:
            if (top->handler) top->handler->OnStateChange(e.state);
            return;
        case T::CloseRequest:
            if (top->handler) top->handler->OnCloseRequest();
            return;
        case T::Expose:
            top->fullUpload = true;
            MarkTopDirty(top->id);
            return;
        case T::Moved:
            // The window system has already moved the window, so the rect is just noted. SetRect
            // would send the place back to the backend.
            top->rect = Rect::FromSize(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y), top->rect.Width(),
                                       top->rect.Height());
            return;
        case T::PointerLeave:
            // A held button keeps the pointer with its window until it is let go.
            if (buttonsHeld_ == 0 && capture_ == kNoWindow) PointerOver(kNoWindow);
            return;
        // Pump takes Quit out of the batch before it gets here.
        case T::Quit:
            return;
        case T::TextInput:
        case T::Composition:
            DispatchText(e);
            return;
    }
}

// ---------------------------------------------------------------- dump

void WindowLayer::DumpRec(const Node& n, int depth, std::string& out) const {
    const Rect s = ScreenRect(n.id);
    char line[256];
    // Indents by two spaces a level, so depth 2 starts after four. A long name is cut off at 255
    // characters together with what follows it on the line; shape and gl are added to the string
    // after that and survive.
    std::snprintf(line, sizeof line, "%*s%s rect=%d,%d,%dx%d screen=%d,%d %s%s", depth * 2, "",
                  n.name.empty() ? "(unnamed)" : n.name.c_str(), n.rect.left, n.rect.top, n.rect.Width(),
                  n.rect.Height(), s.left, s.top, n.visible ? "visible" : "hidden", n.alwaysOnTop ? " on-top" : "");
    out += line;
    if (n.shaped) out += " shape=" + std::to_string(n.shape.Count());
    if (n.gl) out += " gl";
    out += '\n';
    for (WindowId k : n.children)
        if (const Node* c = Find(k)) DumpRec(*c, depth + 1, out);
}

// One line per window, each parent before its children and siblings from the bottom up, with
// hidden windows included.
std::string WindowLayer::Dump() const {
    std::string out;
    for (WindowId id : topOrder_)
        if (const Node* n = Find(id)) DumpRec(*n, 0, out);
    return out;
}

}  // namespace kv::window
