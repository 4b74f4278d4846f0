/*
 * Runs an element that paints nothing itself but keeps a hidden form over its rectangle and sends
 * a host a timed call. CreateElement picks the window layer and builds the form, Paint places the
 * form's window on the scene, and StartAnimation sets off a chain of posted polls, each of which
 * posts the next until the timer stops. The host named through SetComunicationObject hears the
 * ticks. The element owns the form and takes it down in UnloadAll, while layer, host, interface
 * and canvas are borrowed.
 */
#include "skin/elements/ZkAnimator2.h"

#include "common/CaseFolding.h"
#include "platform/window/WindowLayer.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

namespace {

// The folder with a separator at its end; the program's own when none is given.
std::string WithSeparator(std::string path) {
    if (path.empty()) path = ".";
    if (path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

// The control is told of a work area of this size a kilobyte into a block
// that our control never needs, so no block is made.
constexpr int32_t kWorkBytes = 0x80000;

}  // namespace

// ------------------------------------------------------------------ kVAnim

kVAnim::kVAnim(window::WindowLayer* layer) : layer_(layer), self_(std::make_shared<kVAnim*>(this)) {}

// Posted polls hold only a weak reference to self_, so one that runs after the form is gone finds
// nothing to call. The window is destroyed only if the layer still has it.
kVAnim::~kVAnim() {
    *self_ = nullptr;
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) layer_->Destroy(window_);
}

void kVAnim::CreateElement(ZkAnimator2& Animator, const std::string& applikationspfad) {
    applicationPath_ = WithSeparator(applikationspfad);
    owner_ = &Animator;
    control_.Width = Animator.BWidth;
    control_.Height = Animator.BHeight;
    control_.Left = 0;
    control_.Top = 0;
    control_.LoadAnimation(applicationPath_ + "kinetic2.dll", AnimControl::kStyle);
    control_.LoadAnimation("kinetic2.dll", AnimControl::kStyle);
    control_.SetWorkArea(0, kWorkBytes);
}

void kVAnim::StarteAnimation() {
    control_.Start();
    // A timer already on keeps its due time and its one chain of polls; arming again would add a
    // second chain beside it.
    if (timerOn_) return;
    timerOn_ = true;
    if (layer_ != nullptr) due_ = layer_->NowMs() + kTickMs;
    Arm();
}

void kVAnim::StoppeAnimation() {
    control_.Stop();
    timerOn_ = false;
    // timerOn_ alone would not do: after a stop and a quick start, a poll posted before the stop
    // would see the timer on and carry on beside the new chain.
    ++generation_;
}

void kVAnim::UnloadAll() {
    owner_ = nullptr;
    host_ = nullptr;
    interface_ = nullptr;
    parent_ = nullptr;
}

void kVAnim::Arm() {
    if (layer_ == nullptr) return;
    std::weak_ptr<kVAnim*> self = self_;
    const uint64_t generation = generation_;
    layer_->Post([self, generation] {
        if (auto s = self.lock(); s && *s != nullptr) (*s)->Poll(generation);
    });
}

void kVAnim::Poll(uint64_t generation) {
    if (!timerOn_ || generation != generation_) return;
    const uint32_t now = layer_->NowMs();
    // The signed difference stays right when the 32-bit clock wraps: with due_ at 0xFFFFFFFB and
    // now at 5 it is 10, so the tick is due.
    if (static_cast<int32_t>(now - due_) >= 0) {
        // One tick however late the pass: a busy loop drops ticks, it never bunches them.
        due_ += kTickMs;
        // With due_ at 1000, a pass at 1040 sets 1100 and keeps the beat, while a pass at 1250
        // finds 1100 already past and sets 1350.
        if (static_cast<int32_t>(now - due_) >= 0) due_ = now + kTickMs;
        if (host_ != nullptr) host_->ZkBefehl("AN_TIMEREVENT", "", "", 0, std::nullopt);
        // The host may have stopped the animation or dropped the form.
        if (!timerOn_ || generation != generation_) return;
    }
    Arm();
}

void kVAnim::Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (layer_ == nullptr || parent == window::kNoWindow) return;
    const window::Rect rect = window::Rect::FromSize(left, top, std::max(width, 1), std::max(height, 1));
    // A window the layer no longer knows counts as none and is made anew; one that still exists
    // changes its parent only when the scene window differs.
    if (window_ == window::kNoWindow || !layer_->Exists(window_)) {
        window_ = layer_->Create(parent, rect, "kVAnim");
        layer_->SetInputTransparent(window_, true);
    } else {
        if (layer_->Parent(window_) != parent) layer_->SetParent(window_, parent);
        layer_->SetRect(window_, rect);
    }
}

void kVAnim::Hide() {
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) {
        layer_->Show(window_, false);
        layer_->Destroy(window_);
    }
    window_ = window::kNoWindow;
}

// -------------------------------------------------------------- ZkAnimator2

ZkAnimator2::ZkAnimator2() = default;

// Defined here because ZkBitmap is only declared in the header, and destroying the surfaces needs
// the full type.
ZkAnimator2::~ZkAnimator2() = default;

void ZkAnimator2::CreateElement(ZkElementContext& c) {
    applicationPath_ = WithSeparator(c.applikationspfad);
    persistence_ = c.PersistanceMaster;
    if (c.appmasterobject != nullptr)
        layer_ = &c.appmasterobject->Layer();
    else if (c.canvas != nullptr)
        layer_ = &c.canvas->Layer();
    if (c.record != nullptr) {
        const ZkTransferbutton& r = *c.record;
        for (const std::string* name :
             {&r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR, &r.ResizePattern_AR, &r.Passive}) {
            if (auto b = CreateBitmapObject(c.bitmaps, *name, c.interfaceobject)) surfaces_.push_back(std::move(b));
        }
        CopyTransferToElement(*this, r);
        std::string name, value;
        for (int32_t i = 1; i <= r.GetShortcutNumber(); ++i)
            if (r.GetShortcut(i, name, value)) AddShortCut(name, value);
        for (int32_t i = 1; i <= r.GetSpecialNumber(); ++i)
            if (r.GetSpecial(i, name, value)) AddSpecial(name, value);
    }
    // Made after the record is copied, since the form takes its control's size from BWidth and
    // BHeight. Without a layer the form still exists but neither places a window nor ticks.
    anim_ = std::make_unique<kVAnim>(layer_);
    anim_->CreateElement(*this, applicationPath_);
    anim_->SetParentobject(this);
}

void ZkAnimator2::SetInterface(ZkInterface* interfaceobject) {
    interface_ = interfaceobject;
    if (anim_) anim_->SetInterface(interfaceobject);
}

void ZkAnimator2::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (auto& s : surfaces_) s->LoadGraphics(sourcemaster, false);
}

void ZkAnimator2::Paint() {
    if (anim_ && canvas_ != nullptr) anim_->Place(canvas_->hwnd(), BLeft, BTop, BWidth, BHeight);
}

bool ZkAnimator2::CheckAnimatorHit(int32_t x, int32_t y) const {
    // The edges do not count: with BLeft 10 and BWidth 5, x hits from 11 to 14.
    return BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
}

bool ZkAnimator2::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) {
    return CheckAnimatorHit(mausx, mausy);
}

bool ZkAnimator2::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    const bool hit = CheckAnimatorHit(mausx, mausy);
    if (hit) PushMe(true);
    return hit;
}

bool ZkAnimator2::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) { return CheckAnimatorHit(mausx, mausy); }

void ZkAnimator2::PushMe(bool /*DoCalls*/) {
    // The state flips between 0 and 2; the animation is neither started nor stopped by it.
    animatorState_ = animatorState_ >= 2 ? 0 : 2;
    Paint();
}

ZkValue ZkAnimator2::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (cp1252::EqualNoCase(FunctionName, "OLEDragDrop") && dragDropEnabled_ && interface_ != nullptr) {
        std::vector<ZkValue> six(values.begin(),
                                 values.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(values.size(), 6)));
        interface_->DragDropEvent(FunctionName, six);
    }
    return {};
}

int32_t ZkAnimator2::StartAnimation() {
    if (anim_) anim_->StarteAnimation();
    return 0;
}

int32_t ZkAnimator2::StopAnimation() {
    if (anim_) anim_->StoppeAnimation();
    return 0;
}

int32_t ZkAnimator2::SetComunicationObject(ZkCommunicationObject* kom) {
    if (anim_) anim_->SetComObject(kom);
    return 0;
}

void ZkAnimator2::UnloadAll() {
    for (auto& s : surfaces_) s->UnloadAll();
    surfaces_.clear();
    interface_ = nullptr;
    if (anim_) {
        // Stopped and hidden while the form still exists; once it is reset, StartAnimation and
        // StopAnimation find no form and just return 0.
        anim_->StoppeAnimation();
        anim_->Hide();
        anim_->UnloadAll();
        anim_.reset();
    }
    persistence_ = nullptr;
    canvas_ = nullptr;
    specials_.Clear();
    shortcuts_.Clear();
}

}  // namespace kv::skin
