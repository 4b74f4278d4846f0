/*
 * Maps knob positions in a field to pairs of values and back, and turns mouse input into moves.
 * The state is each knob's pixel place; values are worked out from it and the limits on every read
 * and are not stored. Mouse events on the field or on a knob's window end in MoveCentre and then
 * Report, while the program's setters stop at MoveCentre. Create sets the size the mapping divides
 * by, so it comes before the knobs and the values.
 */
#include "skin/controls/TimeAndTuneForm.h"

#include <algorithm>
#include <cmath>

#include "platform/window/WindowLayer.h"

namespace kv::skin {

namespace {

// Without pictures the field and its knobs still show: a dark field, light knobs.
constexpr gfx2d::Color kFieldColour = 0xFF202328, kKnobColour = 0xFFC8CDD4;

// Whole numbers here round halves to the even neighbour.
int32_t Round(double v) {
    // The clamp keeps the cast inside int32_t, since casting a larger double is undefined. In the
    // default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// Gives a knob's window its own index on the way to the form, because the form itself is the
// handler of the field's window. The form owns these handlers through its knobs, so the reference
// outlives them.
class KnobHandler : public window::WindowHandler {
public:
    KnobHandler(TimeAndTuneForm& form, int32_t index) : form_(form), index_(index) {}
    void OnMouseDown(const window::MouseEvent& e) override { form_.KnobMouse(index_, e, true); }
    void OnMouseMove(const window::MouseEvent& e) override { form_.KnobMouse(index_, e, false); }
    // A key on a knob reaches the host once, from here.
    void OnKeyDown(const window::KeyEvent& e) override { form_.OnKeyDown(e); }
    void OnKeyUp(const window::KeyEvent& e) override { form_.OnKeyUp(e); }

private:
    TimeAndTuneForm& form_;
    int32_t index_;
};

}  // namespace

TimeAndTuneForm::~TimeAndTuneForm() {
    // The layer may have removed the window already, so each id is checked first. Handlers come
    // off before Destroy, so that no event reaches the form or a knob handler while they are being
    // torn down.
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) {
        for (Knob& k : knobs_)
            if (k.window != window::kNoWindow && layer_->Exists(k.window)) layer_->SetHandler(k.window, nullptr);
        layer_->SetHandler(window_, nullptr);
        layer_->Destroy(window_);
    }
}

void TimeAndTuneForm::Create(window::WindowLayer* layer, int32_t width, int32_t height, int32_t knobCount) {
    layer_ = layer;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    knobs_.clear();
    // Slot 0 stays unused so that knobs count from 1: two knobs need three slots.
    knobs_.resize(static_cast<size_t>(std::max(knobCount, 0)) + 1);
    // A field of no size gets no window, but its knobs keep their places.
    if (layer_ != nullptr && width_ > 0 && height_ > 0) {
        window_ = layer_->Create(window::kNoWindow, window::Rect::FromSize(0, 0, width_, height_), "TimeAndTuneForm",
                                 kFieldColour);
        layer_->SetHandler(window_, this);
    }
}

// Works once, on a form that has no layer yet. Create clears knobs_, so the old knobs are moved
// out first and then made again at the places they had reached.
void TimeAndTuneForm::AttachLayer(window::WindowLayer* layer) {
    if (layer == nullptr || layer_ != nullptr) return;
    std::vector<Knob> knobs = std::move(knobs_);
    Create(layer, width_, height_, static_cast<int32_t>(knobs.size()) - 1);
    for (size_t i = 1; i < knobs.size(); ++i) {
        const Knob& k = knobs[i];
        CreateSlider(static_cast<int32_t>(i), k.left, k.top, k.width, k.height);
    }
}

// The knobs stay where they are, so the values read from them change: a centre in the middle reads
// 5 with limits 0..10 and 10 with 0..20. Limits therefore belong before SetTTValues.
void TimeAndTuneForm::SetLimits(double minX, double maxX, double minY, double maxY) {
    minX_ = minX;
    maxX_ = maxX;
    minY_ = minY;
    maxY_ = maxY;
}

TimeAndTuneForm::Knob* TimeAndTuneForm::KnobRef(int32_t i) {
    return i >= 1 && static_cast<size_t>(i) < knobs_.size() ? &knobs_[static_cast<size_t>(i)] : nullptr;
}

const TimeAndTuneForm::Knob* TimeAndTuneForm::KnobAt(int32_t i) const {
    return i >= 1 && static_cast<size_t>(i) < knobs_.size() ? &knobs_[static_cast<size_t>(i)] : nullptr;
}

// A second call for the same knob moves its existing window instead of making another. Indices
// outside 1..10000 are ignored, which also bounds the growth of knobs_.
void TimeAndTuneForm::CreateSlider(int32_t i, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (i < 1 || i > 10000) return;
    if (static_cast<size_t>(i) >= knobs_.size()) knobs_.resize(static_cast<size_t>(i) + 1);
    Knob& k = knobs_[static_cast<size_t>(i)];
    k.left = left;
    k.top = top;
    k.width = std::max(width, 0);
    k.height = std::max(height, 0);
    // Halves are whole pixels: a width of 25 gives 12. MoveCentre and the getters use the same
    // stored half, so a centre that was set is read back exactly.
    k.halfWidth = Round(k.width / 2.0);
    k.halfHeight = Round(k.height / 2.0);
    if (layer_ == nullptr || window_ == window::kNoWindow || k.width <= 0 || k.height <= 0) return;
    if (k.window == window::kNoWindow) {
        k.window =
            layer_->Create(window_, window::Rect::FromSize(k.left, k.top, k.width, k.height), "Regler", kKnobColour);
        // The handler holds the index and not a Knob pointer, because a later resize may move the
        // knobs in memory.
        k.handler = std::make_unique<KnobHandler>(*this, i);
        layer_->SetHandler(k.window, k.handler.get());
    } else {
        layer_->SetRect(k.window, window::Rect::FromSize(k.left, k.top, k.width, k.height));
    }
}

void TimeAndTuneForm::Place(window::WindowId parent, int32_t left, int32_t top, bool disabled) {
    if (layer_ == nullptr || window_ == window::kNoWindow) return;
    // The parent is changed first, since the rectangle that follows is relative to it.
    if (layer_->Parent(window_) != parent) layer_->SetParent(window_, parent);
    layer_->SetRect(window_, window::Rect::FromSize(left, top, width_, height_));
    // A field that takes no touch lets the pointer through to the scene.
    layer_->SetInputTransparent(window_, disabled);
    for (Knob& k : knobs_) {
        if (k.window == window::kNoWindow) continue;
        layer_->SetInputTransparent(k.window, disabled);
        layer_->Show(k.window, true);
    }
    layer_->Show(window_, true);
}

// Cuts the ties to the host and no more: the windows last until the destructor, and moves after
// this call are reported to nobody.
void TimeAndTuneForm::UnloadAll() {
    onChanged = nullptr;
    onKey = nullptr;
}

void TimeAndTuneForm::MoveCentre(int32_t i, int32_t cx, int32_t cy) {
    Knob* k = KnobRef(i);
    if (!k) return;
    // The centre stays on the field, whatever the pointer or the value asked.
    cx = std::clamp(cx, 0, width_);
    // Only the centre is bounded, so a knob may hang over the edge by half its size: with a half
    // width of 10 in a field 200 wide, left runs from -10 to 190.
    cy = std::clamp(cy, 0, height_);
    k->left = cx - k->halfWidth;
    k->top = cy - k->halfHeight;
    if (layer_ != nullptr && k->window != window::kNoWindow && layer_->Exists(k->window))
        layer_->SetRect(k->window, window::Rect::FromSize(k->left, k->top, k->width, k->height));
}

// Pixels grow downwards and y values upwards, hence the 1.0 - ... for y. With limits 0..10 on a
// field of 200 x 100, the pair (2.5, 2.5) puts the centre at (50, 75). Limits in falling order
// work as well, since both differences change sign.
void TimeAndTuneForm::SetTTValues(double x, double y, int32_t i) {
    const Knob* k = KnobAt(i);
    if (!k || !std::isfinite(x) || !std::isfinite(y)) return;
    int32_t cx = k->left + k->halfWidth, cy = k->top + k->halfHeight;
    // An axis whose limits are equal has no place to go to: it stays.
    if (maxX_ != minX_) cx = Round((x - minX_) / (maxX_ - minX_) * width_);
    if (maxY_ != minY_) cy = Round((1.0 - (y - minY_) / (maxY_ - minY_)) * height_);
    MoveCentre(i, cx, cy);
}

// Goes by the field's size alone, so the limits play no part: 250 and 250 on a field of 200 x 100
// give the centre (50, 75).
void TimeAndTuneForm::SetTTValuesByPromille(int32_t x, int32_t y, int32_t i) {
    if (!KnobAt(i)) return;
    MoveCentre(i, Round(width_ * (x / 1000.0)), Round(height_ - height_ * (y / 1000.0)));
}

// The inverse of SetTTValues up to pixel rounding: a centre at x 50 in a field 200 wide with
// limits 0..10 gives 2.5. For a knob that does not exist x and y keep what the caller put in them.
void TimeAndTuneForm::GetTTValues(double& x, double& y, int32_t i) const {
    const Knob* k = KnobAt(i);
    if (!k) return;
    const double cx = k->left + k->halfWidth, cy = k->top + k->halfHeight;
    // A field of no size puts every value at its lower limit.
    x = width_ > 0 ? (maxX_ - minX_) * (cx / width_) + minX_ : minX_;
    y = height_ > 0 ? (maxY_ - minY_) * (1.0 - cy / height_) + minY_ : minY_;
}

void TimeAndTuneForm::GetTTValuesByPromille(int32_t& x, int32_t& y, int32_t i) const {
    const Knob* k = KnobAt(i);
    if (!k) return;
    const double cx = k->left + k->halfWidth, cy = k->top + k->halfHeight;
    x = width_ > 0 ? Round(cx / width_ * 1000.0) : 0;
    y = height_ > 0 ? Round((1.0 - cy / height_) * 1000.0) : 0;
}

// Rounds twice, first to per mille and then to per cent, with halves to even both times: 125 per
// mille gives 12, 135 gives 14.
void TimeAndTuneForm::GetTTValuesByPercent(int32_t& x, int32_t& y, int32_t i) const {
    int32_t px = 0, py = 0;
    if (!KnobAt(i)) return;
    GetTTValuesByPromille(px, py, i);
    x = Round(px / 10.0);
    y = Round(py / 10.0);
}

// The values are read back from the knob, so the host gets what the clamped, whole-pixel place
// stands for and not the raw pointer position. The callback is not told which knob moved.
void TimeAndTuneForm::Report(int32_t i) {
    if (!onChanged) return;
    double x = 0, y = 0;
    GetTTValues(x, y, i);
    onChanged(x, y);
}

void TimeAndTuneForm::OnMouseDown(const window::MouseEvent& e) {
    if (NoTouch || !KnobAt(1)) return;
    MoveCentre(1, Round(e.x), Round(e.y));
    Report(1);
}

// A move counts only with the left button, so hovering changes nothing.
void TimeAndTuneForm::OnMouseMove(const window::MouseEvent& e) {
    if (NoTouch || e.button != window::kButtonLeft || !KnobAt(1)) return;
    MoveCentre(1, Round(e.x), Round(e.y));
    Report(1);
}

// The event's point is relative to the knob's own window; adding the knob's left and top turns it
// into field pixels. With left 40 and a pointer at x 3 the centre goes to 43. A press counts with
// whatever button, a move only with the left one.
void TimeAndTuneForm::KnobMouse(int32_t i, const window::MouseEvent& e, bool press) {
    const Knob* k = KnobAt(i);
    if (NoTouch || !k || (!press && e.button != window::kButtonLeft)) return;
    // The knob's centre jumps under the pointer.
    MoveCentre(i, k->left + Round(e.x), k->top + Round(e.y));
    Report(i);
}

// Keys are passed on even while NoTouch is set, as that flag is tested in the mouse handlers only.
void TimeAndTuneForm::OnKeyDown(const window::KeyEvent& e) {
    if (onKey) onKey(e.keyCode, e.shift, true);
}

void TimeAndTuneForm::OnKeyUp(const window::KeyEvent& e) {
    if (onKey) onKey(e.keyCode, e.shift, false);
}

}  // namespace kv::skin
