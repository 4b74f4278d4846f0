/*
 * Runs one scene of the skin as a window of the layer, with shape boxes and frame bars as child
 * windows on it. Positions come and go in twips while the layer keeps pixels. A press or key first
 * tries the scene's shortcut table and reaches the engine only if no entry took it; presses on
 * shape boxes go through the interface object instead. ichDarfNichtSenden silences most input, but
 * moves and wheel turns still pass. Calls into the engine may destroy the window, so handlers
 * watch alive_ before touching members again.
 */
#include "skin/engine/ZkSceneWindow.h"

#include <cmath>

#include "skin/engine/SharedServices.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkElement.h"

namespace kv::skin {

using window::WindowId;

// A scale of zero or less falls back to kTwipsPerPixel. The window starts with an empty rectangle,
// so it has no size until the setters give it one.
ZkSceneWindow::ZkSceneWindow(window::WindowLayer& layer, int32_t tppX, int32_t tppY)
    : layer_(layer), tppX_(tppX > 0 ? tppX : kTwipsPerPixel), tppY_(tppY > 0 ? tppY : kTwipsPerPixel) {
    id_ = layer_.Create(window::kNoWindow, gfx2d::Rect{}, "scene", kFrameColour);
    layer_.SetHandler(id_, this);
    // A click into the scene (or one of its shape boxes) gives it the focus.
    layer_.SetFocusOnClick(id_, true);
    // Entry 0 is a placeholder that never matches.
    shortcuts_.push_back(ShortcutTarget{});
}

// The layer holds the boxes and this object as raw handler pointers, so their windows are
// destroyed here, before the members go. After UnloadAll the box list is empty and only the scene
// window is left.
ZkSceneWindow::~ZkSceneWindow() {
    for (auto& b : boxes_) layer_.Destroy(b->hwnd());
    layer_.Destroy(id_);
}

void ZkSceneWindow::SetVisible(bool v) { layer_.Show(id_, v); }

// Nothing is cached in twips: each getter converts the layer's current pixel rectangle. A value
// between two pixels therefore does not read back unchanged; at 15 twips a pixel, 100 lies between
// pixels 6 and 7.
int32_t ZkSceneWindow::left() const { return ToTwipsX(layer_.GetRect(id_).left); }
int32_t ZkSceneWindow::top() const { return ToTwipsY(layer_.GetRect(id_).top); }
int32_t ZkSceneWindow::width() const { return ToTwipsX(layer_.GetRect(id_).Width()); }
int32_t ZkSceneWindow::height() const { return ToTwipsY(layer_.GetRect(id_).Height()); }

void ZkSceneWindow::SetLeft(int32_t twips) {
    gfx2d::Rect r = layer_.GetRect(id_);
    layer_.SetRect(id_, gfx2d::Rect::FromSize(ToPixelsX(twips), r.top, r.Width(), r.Height()));
}
void ZkSceneWindow::SetTop(int32_t twips) {
    gfx2d::Rect r = layer_.GetRect(id_);
    layer_.SetRect(id_, gfx2d::Rect::FromSize(r.left, ToPixelsY(twips), r.Width(), r.Height()));
}
// A negative size is clamped to 0, so the rectangle never turns inside out; the left and top edges
// stay put.
void ZkSceneWindow::SetWidth(int32_t twips) {
    gfx2d::Rect r = layer_.GetRect(id_);
    layer_.SetRect(id_, gfx2d::Rect::FromSize(r.left, r.top, std::max(ToPixelsX(twips), 0), r.Height()));
}
void ZkSceneWindow::SetHeight(int32_t twips) {
    gfx2d::Rect r = layer_.GetRect(id_);
    layer_.SetRect(id_, gfx2d::Rect::FromSize(r.left, r.top, r.Width(), std::max(ToPixelsY(twips), 0)));
}

void ZkSceneWindow::SetIndex(const std::string& scenename, int32_t sceneIndex) {
    mvarSceneName = scenename;
    mvarSceneIndex = sceneIndex;
    layer_.SetName(id_, scenename);
}

// Takes a snapshot in screen coordinates. The setters above do not renew it, so call this after a
// move or resize before relying on CheckRect.
void ZkSceneWindow::UpdateRect() { rect_ = layer_.ScreenRect(id_); }

// Left and top edges are outside, right and bottom edges inside: for a rectangle from 10 to 20, x
// = 10 misses while 11 and 20 hit. An equal left and right counts as "not read yet" and triggers a
// snapshot; a scene that really has no width then never hits.
bool ZkSceneWindow::CheckRect(int32_t x, int32_t y) {
    if (rect_.left == rect_.right) UpdateRect();
    return rect_.left < x && x <= rect_.right && rect_.top < y && y <= rect_.bottom;
}

void ZkSceneWindow::Universalereignis(const std::string& EventName, const std::vector<std::optional<ZkValue>>& values) {
    if (ichDarfNichtSenden || !universalEvents_ || engine_ == nullptr) return;
    std::vector<ZkValue> given;
    for (const auto& v : values) {
        // The first empty value ends the list, so 1, empty, 3 sends only the 1.
        if (!v) break;
        given.push_back(*v);
    }
    engine_->Universalereignis(EventName, given);
}

// Adding a target switches matching on for the whole scene, even while ichDarfNichtSenden is set.
// Entries are not checked for duplicates; the one added first wins in MatchShortcut.
void ZkSceneWindow::AddShortcutTarget(int32_t elementindex, const std::string& message, int16_t key, int16_t Shift) {
    SendShortcuts = true;
    shortcuts_.push_back(ShortcutTarget{key, Shift, elementindex, message});
}

// During the block the request is dropped, not kept for later.
void ZkSceneWindow::SendShortcutsToElements(bool send) {
    if (!ichDarfNichtSenden) SendShortcuts = send;
}

// Serves keys and mouse presses alike: OnMouseDown passes the button as the key, and OnKeyDown
// passes -1 for both coordinates. Under the block it repeats the last result without searching.
bool ZkSceneWindow::MatchShortcut(int32_t key, int32_t shift, float x, float y) {
    if (ichDarfNichtSenden) return shortcutHandled_;
    for (size_t i = 1; i < shortcuts_.size(); ++i) {
        const ShortcutTarget& t = shortcuts_[i];
        // A stored shift of -1 accepts every shift state; any other must be equal, so a target
        // with shift 1 does not fire for 3 (1 and 2 held together).
        if (t.key != key || (t.shift != shift && t.shift != -1)) continue;
        // Set before the call, because the window may no longer exist when it returns.
        shortcutHandled_ = true;
        // Nothing of this window is touched after the call: it may be gone.
        if (engine_) engine_->SendShortcut(t.elementindex, t.message, key, shift, RoundHalfEven(x), RoundHalfEven(y));
        return true;
    }
    shortcutHandled_ = false;
    return false;
}

// Box numbers start at 1, and box n sits at n - 1 in both boxes_ and owners_, so the two lists
// must grow together. A box without a parent still gets its null owner entry, but keeps an empty
// rectangle. The result is 0 in each case.
int32_t ZkSceneWindow::CreateShapeBox(ZkElement* parentobject) {
    const int32_t n = static_cast<int32_t>(boxes_.size()) + 1;
    const WindowId box = layer_.Create(id_, gfx2d::Rect{}, mvarSceneName + ".shapebox" + std::to_string(n));
    boxes_.push_back(std::make_unique<ZkShapeBox>(*this, box, n));
    owners_.push_back(parentobject);
    layer_.SetHandler(box, boxes_.back().get());
    if (parentobject == nullptr) return 0;
    parentobject->SetShapeBox(boxes_.back().get());
    layer_.SetRect(box, gfx2d::Rect::FromSize(parentobject->BLeft, parentobject->BTop, parentobject->BWidth,
                                              parentobject->BHeight));
    layer_.Raise(box);
    return 0;
}

// Null means either a number out of range or a box without an owner, so callers must test it.
ZkElement* ZkSceneWindow::ShapeBoxOwner(int32_t n) const {
    return n >= 1 && size_t(n) <= owners_.size() ? owners_[size_t(n) - 1] : nullptr;
}

// Goes from the last box down so that pop_back removes the one just destroyed. The scene window
// itself stays until the destructor, but with engine_ and interface_ cleared its handlers forward
// nothing more.
void ZkSceneWindow::UnloadAll() {
    for (int32_t n = static_cast<int32_t>(boxes_.size()); n >= 1; --n) {
        owners_[size_t(n) - 1] = nullptr;
        layer_.Destroy(boxes_[size_t(n) - 1]->hwnd());
        boxes_.pop_back();
    }
    owners_.clear();
    QT.reset();
    engine_ = nullptr;
    interface_ = nullptr;
    ChildHwnds.Clear();
}

// ---------------------------------------------------------------- input

void ZkSceneWindow::OnMouseDown(const window::MouseEvent& e) {
    if (ichDarfNichtSenden) return;
    // The local weak pointer outlives this object. It must be tested first after each outgoing
    // call, since reading shortcutHandled_ or engine_ of a destroyed window would be invalid.
    const std::weak_ptr<bool> alive = alive_;
    // Cleared here because MatchShortcut is skipped while SendShortcuts is off, and an old true
    // would swallow this press.
    shortcutHandled_ = false;
    if (SendShortcuts) MatchShortcut(e.button, e.shift, e.x, e.y);
    if (alive.expired() || shortcutHandled_ || engine_ == nullptr) return;
    engine_->MausDown(e.button, e.shift, RoundHalfEven(e.x), RoundHalfEven(e.y), mvarSceneName, mvarSceneIndex);
    if (alive.expired() || engine_ == nullptr) return;
    if (SendMausEvents)
        engine_->SendMausDown(int16_t(e.button), int16_t(e.shift), e.x, e.y, mvarSceneName, mvarSceneIndex);
}

// The bars exist only while a frame shows, so the scene's child windows are
// its child scenes and shape boxes at every other time.
void ZkSceneWindow::LoadPictureBoxes() {
    // Only clears old bars and allows new ones; the bars are made by ShowFrameBars on the first
    // move that has them visible.
    DestroyFrameBars();
    pictureBoxesLoaded_ = true;
}

void ZkSceneWindow::UnloadPictureBoxes() {
    DestroyFrameBars();
    pictureBoxesLoaded_ = false;
}

void ZkSceneWindow::DestroyFrameBars() {
    for (window::WindowId& bar : frameBars_) {
        // The layer may already have dropped a bar, hence the Exists test. Resetting the id makes
        // a second call harmless.
        if (bar != window::kNoWindow && layer_.Exists(bar)) layer_.Destroy(bar);
        bar = window::kNoWindow;
    }
}

void ZkSceneWindow::ShowFrameBars() {
    for (size_t i = 0; i < frameBars_.size(); ++i) {
        window::WindowId& bar = frameBars_[i];
        if (bar == window::kNoWindow || !layer_.Exists(bar)) {
            bar = layer_.Create(id_, window::Rect{0, 0, 1, 1}, "FrameBar", 0xFFFFFFFF);
            // Without this the bars would catch the pointer, and the moves that drive the frame
            // would stop reaching the scene.
            layer_.SetInputTransparent(bar, true);
        }
        const FrameRect& b = frame_.Bars()[i];
        layer_.SetRect(bar, window::Rect{b.left, b.top, b.left + b.width, b.top + b.height});
        layer_.Raise(bar);
        layer_.Show(bar, true);
    }
    layer_.Invalidate(id_);
}

void ZkSceneWindow::StartFrame(int32_t x, int32_t y, int32_t LockLeft, int32_t LockRight, int32_t LockTop,
                               int32_t LockBottom, int32_t constWidth, int32_t constHeight) {
    const window::Rect r = layer_.GetRect(id_);
    frame_.StartFrame({x, y, LockLeft, LockRight, LockTop, LockBottom, constWidth, constHeight}, r.Width(), r.Height(),
                      ichDarfNichtSenden);
}

// Ends the frame and hands its final edges back through the four references.
void ZkSceneWindow::HideFrame(int32_t& frameLeft, int32_t& frameTop, int32_t& frameRight, int32_t& frameBottom) {
    const RubberBandFrame::Result r = frame_.HideFrame();
    frameLeft = r.left, frameTop = r.top, frameRight = r.right, frameBottom = r.bottom;
    DestroyFrameBars();
}

void ZkSceneWindow::OnMouseMove(const window::MouseEvent& e) {
    if (frame_.Active()) {
        const std::weak_ptr<bool> alive = alive_;
        // Each hit is the name of a universal event, sent without values and straight to the
        // engine, so the universalEvents_ switch does not apply. The ordinary move event still
        // follows below.
        const std::vector<std::string> hits = frame_.MouseMove(e.x, e.y, ichDarfNichtSenden);
        if (frame_.BarsVisible() && pictureBoxesLoaded_) ShowFrameBars();
        for (const std::string& hit : hits) {
            if (engine_ == nullptr || alive.expired()) return;
            std::vector<ZkValue> none;
            engine_->Universalereignis(hit, none);
        }
        if (alive.expired()) return;
    }
    // Moves pass even under the modal block: the host may follow the pointer.
    if (SendMausEvents && engine_)
        engine_->SendMausMove(int16_t(e.button), int16_t(e.shift), e.x, e.y, mvarSceneName, mvarSceneIndex);
}

void ZkSceneWindow::OnWheel(const window::WheelEvent& e) {
    // Only the scene that holds the interface's wheel slot reports turns.
    if (interface_ == nullptr || interface_->WheelHookWindow != id_) return;
    // Packed as the wheel message of the skins' home platform: wParam holds
    // the delta (120 a notch) above the held buttons and keys (left 1,
    // right 2, Shift 4, Control 8, middle 16); lParam holds the screen point,
    // y above x.
    const window::Rect r = layer_.ScreenRect(id_);
    const int32_t sx = r.left + static_cast<int32_t>(std::lround(e.x));
    const int32_t sy = r.top + static_cast<int32_t>(std::lround(e.y));
    const int32_t buttons = layer_.ButtonState();
    uint32_t keys = 0;
    if (buttons & window::kButtonLeft) keys |= 0x01;
    if (buttons & window::kButtonRight) keys |= 0x02;
    if (e.shift & window::kModShift) keys |= 0x04;
    if (e.shift & window::kModCtrl) keys |= 0x08;
    if (buttons & window::kButtonMiddle) keys |= 0x10;
    // Shifting as unsigned keeps a negative delta well defined: -120 with the left button held
    // gives 0xFF880001.
    const auto wParam = static_cast<int32_t>((static_cast<uint32_t>(e.delta) << 16) | keys);
    // Both halves are masked, as a negative sx would otherwise overwrite the y half: sx = -5 and
    // sy = 200 give 0x00C8FFFB.
    const auto lParam =
        static_cast<int32_t>(((static_cast<uint32_t>(sy) & 0xFFFFu) << 16) | (static_cast<uint32_t>(sx) & 0xFFFFu));
    interface_->MouseWheelEvent(wParam, lParam);
}

void ZkSceneWindow::OnMouseUp(const window::MouseEvent& e) {
    if (ichDarfNichtSenden || engine_ == nullptr) return;
    const std::weak_ptr<bool> alive = alive_;
    engine_->MausUp(e.button, e.shift, RoundHalfEven(e.x), RoundHalfEven(e.y), mvarSceneName, mvarSceneIndex);
    if (alive.expired() || engine_ == nullptr) return;
    if (SendMausEvents)
        engine_->SendMausUp(int16_t(e.button), int16_t(e.shift), e.x, e.y, mvarSceneName, mvarSceneIndex);
}

void ZkSceneWindow::OnKeyDown(const window::KeyEvent& e) {
    if (ichDarfNichtSenden) return;
    const std::weak_ptr<bool> alive = alive_;
    shortcutHandled_ = false;
    // A key has no pointer position, so -1 stands in for both coordinates.
    if (SendShortcuts) MatchShortcut(e.keyCode, e.shift, -1.f, -1.f);
    if (alive.expired()) return;
    if (!shortcutHandled_ && engine_) engine_->KeyDown(e.keyCode, e.shift);
}

void ZkSceneWindow::OnKeyUp(const window::KeyEvent& e) {
    if (ichDarfNichtSenden || engine_ == nullptr) return;
    engine_->KeyUp(e.keyCode, e.shift);
}

void ZkSceneWindow::OnDragOver(const window::DropEvent& e) {
    if (ichDarfNichtSenden || !dragEvents_ || engine_ == nullptr) return;
    ZkDropData data{e.files, e.urls};
    int32_t effect = 0;
    constexpr int16_t kOver = 2;
    engine_->OLEDragOver(data, effect, int16_t(e.button), int16_t(e.shift), e.x, e.y, kOver, mvarSceneName,
                         mvarSceneIndex);
}

void ZkSceneWindow::OnDrop(const window::DropEvent& e) {
    if (ichDarfNichtSenden || !dragEvents_ || engine_ == nullptr) return;
    ZkDropData data{e.files, e.urls};
    int32_t effect = 0;
    engine_->OLEDragDrop(data, effect, int16_t(e.button), int16_t(e.shift), e.x, e.y, mvarSceneName, mvarSceneIndex);
}

// ---------------------------------------------------------------- shape boxes

void ZkShapeBox::OnMouseDown(const window::MouseEvent& e) {
    if (owner_.ichDarfNichtSenden || owner_.InterfaceObject() == nullptr) return;
    ZkElement* el = owner_.ShapeBoxOwner(index_);
    const gfx2d::Rect r = owner_.Layer().GetRect(id_);
    // The point arrives relative to the box and is shifted by the box's place in the scene: left
    // 40 and x = 12.5 give 52, as 12.5 rounds to the even 12. A box without an owner reports
    // element index 0.
    owner_.InterfaceObject()->ElementMouse_Down(e.button, e.shift, RoundHalfEven(r.left + RoundHalfEven(e.x)),
                                                RoundHalfEven(r.top + RoundHalfEven(e.y)), owner_.mvarSceneName,
                                                owner_.mvarSceneIndex, el ? el->GetDBIndex() : 0);
}

void ZkShapeBox::OnMouseUp(const window::MouseEvent& e) {
    if (owner_.ichDarfNichtSenden || owner_.InterfaceObject() == nullptr) return;
    ZkElement* el = owner_.ShapeBoxOwner(index_);
    const gfx2d::Rect r = owner_.Layer().GetRect(id_);
    owner_.InterfaceObject()->ElementMouse_Up(e.button, e.shift, RoundHalfEven(r.left + RoundHalfEven(e.x)),
                                              RoundHalfEven(r.top + RoundHalfEven(e.y)), owner_.mvarSceneName,
                                              owner_.mvarSceneIndex, el ? el->GetDBIndex() : 0);
}

void ZkShapeBox::OnDrop(const window::DropEvent& e) {
    if (owner_.ichDarfNichtSenden) return;
    ZkElement* el = owner_.ShapeBoxOwner(index_);
    if (el == nullptr) return;
    ZkDropData data{e.files, e.urls};
    // The first value points at the local data, so the element must not keep it beyond the call.
    // Unlike presses, x and y stay relative to the box.
    std::vector<ZkValue> values{&data, int32_t{0}, int32_t{e.button}, int32_t{e.shift}, double{e.x}, double{e.y}};
    el->UniversalObjectBefehl("OLEDragDrop", values);
}

}  // namespace kv::skin
