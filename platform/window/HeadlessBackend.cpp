/*
 * Keeps the state of real windows in natives_ and their stacking in order_, and records most
 * requests as text lines in log_. Input takes another path: the pointer and key methods update the
 * held state first, then pick a target window and append a RawEvent to queue_, which Poll hands
 * over and empties. Every id in order_ needs its entry in natives_, because restacking and hit
 * tests look windows up there.
 */
#include "platform/window/HeadlessBackend.h"

#include <algorithm>

#include "platform/gfx2d/Blit.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/KeyCodes.h"

namespace kv::window {

namespace {
// A rectangle at 10,20 that is 100 wide and 50 high gives "10,20,100x50": place, then size, not
// the far corner.
std::string RectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}
// The leading space belongs to the suffix, so a normal window's log line ends right after its
// rectangle.
const char* KindText(WindowKind kind) {
    switch (kind) {
        case WindowKind::Popup:
            return " popup";
        case WindowKind::Cover:
            return " cover";
        case WindowKind::Normal:
            break;
    }
    return "";
}
}  // namespace

// With no picture set, out is left untouched.
bool HeadlessBackend::ReadScreen(gfx2d::Surface& out) {
    if (screenPicture_.empty()) return false;
    gfx2d::Surface copy(screenPicture_.Width(), screenPicture_.Height(), gfx2d::PixelFormat::Bgra32);
    gfx2d::Blit(copy, {0, 0}, screenPicture_, screenPicture_.View().GetBounds());
    out = std::move(copy);
    return true;
}

// The copy is finished before the old picture is replaced, so the view may even look into
// screenPicture_ itself.
void HeadlessBackend::SetScreenPicture(const gfx2d::SurfaceView& picture) {
    gfx2d::Surface copy(picture.width, picture.height, gfx2d::PixelFormat::Bgra32);
    gfx2d::Blit(copy, {0, 0}, picture, picture.GetBounds());
    screenPicture_ = std::move(copy);
}

void HeadlessBackend::CreateTopLevel(WindowId id, const Rect& r, WindowKind kind) {
    NativeWindow w;
    w.rect = r;
    w.kind = kind;
    natives_[id] = w;
    // Goes on top of the stack first; the partition then moves it under the always-on-top group
    // without disturbing the order inside either group.
    order_.push_back(id);
    // A new window opens below the always-on-top ones, as on a real desktop.
    std::stable_partition(order_.begin(), order_.end(), [this](WindowId x) { return !natives_[x].onTop; });
    log_.push_back("create " + std::to_string(id) + " " + RectText(r) + KindText(kind));
}

// The last composed frame is not dropped here; it stays readable through GetFrame until Forget.
void HeadlessBackend::DestroyTopLevel(WindowId id) {
    natives_.erase(id);
    shapes_.erase(id);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    log_.push_back("destroy " + std::to_string(id));
}

void HeadlessBackend::SetTopLevelRect(WindowId id, const Rect& r) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.rect = r;
    log_.push_back("rect " + std::to_string(id) + " " + RectText(r));
}

void HeadlessBackend::ShowTopLevel(WindowId id, bool shown) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.shown = shown;
    // Showing a window also ends its minimised state, while hiding leaves that flag alone.
    if (shown) it->second.minimised = false;
    log_.push_back(std::string(shown ? "show " : "hide ") + std::to_string(id));
}

// The window moves to the end, then the partition puts the always-on-top group last again. With
// order 1, 2, 3 and 3 always on top, raising 1 gives 2, 3, 1 and then 2, 1, 3. The activate flag
// is just logged; focused_ does not change.
void HeadlessBackend::RaiseTopLevel(WindowId id, bool activate) {
    if (natives_.count(id) == 0) return;
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    order_.push_back(id);
    std::stable_partition(order_.begin(), order_.end(), [this](WindowId w) { return !natives_[w].onTop; });
    log_.push_back("raise " + std::to_string(id) + (activate ? " activate" : ""));
}

// An always-on-top window sinks only to the bottom of its own group: with 3 and 4 on top in 1, 2,
// 3, 4, lowering 4 ends as 1, 2, 4, 3.
void HeadlessBackend::LowerTopLevel(WindowId id) {
    if (natives_.count(id) == 0) return;
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    order_.insert(order_.begin(), id);
    std::stable_partition(order_.begin(), order_.end(), [this](WindowId w) { return !natives_[w].onTop; });
    log_.push_back("lower " + std::to_string(id));
}

void HeadlessBackend::RestoreTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.minimised = false;
    log_.push_back("restore " + std::to_string(id));
}

void HeadlessBackend::MinimiseTopLevel(WindowId id) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.minimised = true;
    log_.push_back("minimise " + std::to_string(id));
}

void HeadlessBackend::SetTopLevelOwner(WindowId id, WindowId owner) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.owner = owner;
    log_.push_back("owner " + std::to_string(id) + " " + std::to_string(owner));
}

void HeadlessBackend::SetAlwaysOnTop(WindowId id, bool onTop) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.onTop = onTop;
    // The stable partition decides where the window lands: switched on, it becomes the lowest of
    // the always-on-top group; switched off, the highest of the ordinary windows.
    std::stable_partition(order_.begin(), order_.end(), [this](WindowId w) { return !natives_[w].onTop; });
    log_.push_back("on-top " + std::to_string(id) + (onTop ? " 1" : " 0"));
}

// The mask is copied, so the caller's need not outlive the call. Null removes the shape and makes
// the whole rectangle take input again.
void HeadlessBackend::SetTopLevelShape(WindowId id, const gfx2d::Mask1* shape) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.shaped = shape != nullptr;
    if (shape)
        shapes_[id] = *shape;
    else
        shapes_.erase(id);
    log_.push_back("shape " + std::to_string(id) + " " + (shape ? std::to_string(shape->Count()) : "none"));
}

void HeadlessBackend::SetTitle(WindowId id, const std::string& utf8) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.title = utf8;
    log_.push_back("title " + std::to_string(id) + " " + utf8);
}

void HeadlessBackend::SetIcon(WindowId id, const gfx2d::SurfaceView& icon) {
    auto it = natives_.find(id);
    if (it == natives_.end()) return;
    it->second.hasIcon = true;
    log_.push_back("icon " + std::to_string(id) + " " + std::to_string(icon.width) + "x" + std::to_string(icon.height));
}

// Focus set by the program queues no event, unlike ActivateByWindowSystem.
void HeadlessBackend::FocusTopLevel(WindowId id) {
    focused_ = id;
    log_.push_back("focus " + std::to_string(id));
}

// The loss is queued before the gain, so the reader never sees two active windows. Nothing is
// queued when the window is already active, and no loss when none was.
void HeadlessBackend::ActivateByWindowSystem(WindowId id) {
    if (id == focused_) return;
    RawEvent e;
    if (focused_ != kNoWindow) {
        e.type = RawEvent::Type::Deactivate;
        e.topLevel = focused_;
        queue_.push_back(e);
    }
    focused_ = id;
    e.type = RawEvent::Type::Activate;
    e.topLevel = id;
    queue_.push_back(e);
}

// Events are appended in the order queued; what out already holds stays.
void HeadlessBackend::Poll(std::vector<RawEvent>& out, bool /*animating*/) {
    for (RawEvent& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

int32_t HeadlessBackend::Modifiers() const {
    int32_t m = 0;
    if (keys_.count(vk::kShift)) m |= kModShift;
    if (keys_.count(vk::kControl)) m |= kModCtrl;
    if (keys_.count(vk::kMenu)) m |= kModAlt;
    // Caps Lock comes from its toggle, not from keys_, so it stays set after the key is released.
    if (capsLock_) m |= kModCapsLock;
    return m;
}

void HeadlessBackend::SetCursor(CursorKind kind) {
    cursorKind_ = kind;
    log_.push_back("cursor " + std::to_string(static_cast<int>(kind)));
}

void HeadlessBackend::SetCursorPicture(const gfx2d::SurfaceView& picture, Point hotSpot) {
    // An invalid picture changes nothing: the former picture and hot spot stay.
    if (!picture.Valid()) return;
    cursorPicture_ = gfx2d::Surface(picture.width, picture.height, gfx2d::PixelFormat::Bgra32);
    gfx2d::Blit(cursorPicture_.View(), Point{0, 0}, picture, picture.GetBounds());
    cursorHot_ = hotSpot;
    log_.push_back("cursor-picture " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
                   std::to_string(hotSpot.x) + "," + std::to_string(hotSpot.y));
}

void HeadlessBackend::Present(const Composition& frame) {
    ++presents_;
    // The first frame of a window creates its entry in frames_; later ones compose into the same
    // surface.
    SoftwareCompositor::Compose(frame, frames_[frame.topLevel]);
}

void HeadlessBackend::Forget(WindowId id) { frames_.erase(id); }

const gfx2d::Surface& HeadlessBackend::GetFrame(WindowId id) const {
    // Static because a reference is returned: it must outlive the call when no frame is kept.
    static const gfx2d::Surface kNone;
    const gfx2d::Surface* kept = KeptFrame(id);
    return kept ? *kept : kNone;
}

// Walks order_ from its end, the topmost window. The mask is tested in window pixels: for a window
// at 100,50 the screen point 110,70 tests 10,20. A point outside the shape falls through to the
// window below.
WindowId HeadlessBackend::NativeAt(Point p) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const NativeWindow& w = natives_.at(*it);
        if (!w.shown || !w.rect.Contains(p.x, p.y)) continue;
        auto s = shapes_.find(*it);
        if (s != shapes_.end() && !s->second.Test(p.x - w.rect.left, p.y - w.rect.top)) continue;
        return *it;
    }
    return kNoWindow;
}

void HeadlessBackend::QueueAt(Point screen, RawEvent e) {
    const WindowId id = NativeAt(screen);
    if (id == kNoWindow) return;
    const Rect& r = natives_.at(id).rect;
    e.topLevel = id;
    e.x = static_cast<float>(screen.x - r.left);
    e.y = static_cast<float>(screen.y - r.top);
    e.shift = Modifiers() & ~kModCapsLock;  // events carry held keys only
    queue_.push_back(std::move(e));
}

void HeadlessBackend::QueueKey(RawEvent e) {
    // The fallback takes the top of the stack whether shown or not; with no windows at all the
    // event is still queued, for kNoWindow.
    e.topLevel = focused_ != kNoWindow ? focused_ : (order_.empty() ? kNoWindow : order_.back());
    e.shift = Modifiers() & ~kModCapsLock;  // events carry held keys only
    queue_.push_back(std::move(e));
}

void HeadlessBackend::Pointer(RawEvent::Type t, Point screen, int32_t button) {
    // The pointer moves even when no window holds the point and QueueAt drops the event.
    cursor_ = screen;
    RawEvent e;
    e.type = t;
    e.button = button;
    QueueAt(screen, std::move(e));
}

// A move carries the mask of all held buttons, while a press or release carries just the button
// that changed.
void HeadlessBackend::MouseMove(Point screen) { Pointer(RawEvent::Type::MouseMove, screen, buttons_); }

void HeadlessBackend::MouseDown(Point screen, int32_t button) {
    buttons_ |= button;
    Pointer(RawEvent::Type::MouseDown, screen, button);
}

void HeadlessBackend::MouseUp(Point screen, int32_t button) {
    buttons_ &= ~button;
    Pointer(RawEvent::Type::MouseUp, screen, button);
}

// Leaves cursor_ where it was; the point serves only to find the window.
void HeadlessBackend::Wheel(Point screen, int32_t delta) {
    RawEvent e;
    e.type = RawEvent::Type::Wheel;
    e.delta = delta;
    QueueAt(screen, std::move(e));
}

void HeadlessBackend::KeyPress(int32_t keyCode, int32_t character) {
    // Recorded before the event is built, so pressing Shift already carries kModShift in its own
    // event. KeyRelease erases first, so the release does not.
    keys_.insert(keyCode);
    // Each call toggles, even a repeat without a release between.
    if (keyCode == vk::kCapital) capsLock_ = !capsLock_;
    RawEvent e;
    e.type = RawEvent::Type::KeyDown;
    e.character = character;
    e.keyCode = keyCode;
    // The key event goes in ahead of the text it types: with text input on, 'A' (0x41) queues
    // KeyDown and then TextInput, Enter (0x0D) just KeyDown.
    QueueKey(std::move(e));
    // Control characters (Enter, Backspace, Tab, Escape) type no text.
    if (textInputTop_ != kNoWindow && character >= 0x20 && character != 0x7F && character <= 0xFF)
        TypeText(FontLibrary::Cp1252ToUtf8(std::string(1, static_cast<char>(character))));
}

void HeadlessBackend::KeyRelease(int32_t keyCode) {
    keys_.erase(keyCode);
    RawEvent e;
    e.type = RawEvent::Type::KeyUp;
    e.keyCode = keyCode;
    QueueKey(std::move(e));
}

void HeadlessBackend::Drop(Point screen, std::vector<std::string> files, std::vector<std::string> urls) {
    RawEvent e;
    e.type = RawEvent::Type::Drop;
    e.files = std::move(files);
    e.urls = std::move(urls);
    QueueAt(screen, std::move(e));
}

}  // namespace kv::window
