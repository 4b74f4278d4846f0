/*
 * Each call of Apply turns the state the setters leave behind into one eye and one look target.
 * SetPosition, JumpAxis and SetScrollFraction write the position and Push the velocity; Apply
 * samples the position into the history before it integrates, so a push reaches the eye one call
 * later. The history and the weights share the length length_, which Apply relies on when it pairs
 * them by index. A counter common to all instances follows which angles are not 0.
 */
#include "modules/trackview/ArrangerCameraMotion.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

namespace kv::trackview {
namespace {

// How many cameras are turned; a visible rectangle is then the bounding box
// of the turned corners.
std::atomic<int> g_rotatedCameras{0};

bool Differs(const CVec3& a, const CVec3& b) {
    return std::fabs(a.x - b.x) > 0.001f || std::fabs(a.y - b.y) > 0.001f || std::fabs(a.z - b.z) > 0.001f;
}

}  // namespace

// With FLT_MAX as axis limit, only the high bound counts until SetAxisLimit is called.
CCameraMotion::CCameraMotion() : axisLimit_{FLT_MAX, FLT_MAX, FLT_MAX} {
    history_.assign(size_t(length_), position_);
    ComputeWeights();
}

// A camera destroyed while turned gives its count back, or Rotated would stay true.
CCameraMotion::~CCameraMotion() {
    if (angle_ != 0) --g_rotatedCameras;
}

bool CCameraMotion::Rotated() { return g_rotatedCameras.load() > 0; }

void CCameraMotion::SetBounds(const CVec3& low, const CVec3& high) {
    low_ = low;
    high_ = high;
}

void CCameraMotion::SetAxisBounds(int axis, float low, float high) {
    if (axis < 0 || axis > 2) return;
    low_.SetAt(axis, low);
    high_.SetAt(axis, high);
}

void CCameraMotion::SetAxisLimit(int axis, float value) {
    if (axis >= 0 && axis <= 2) axisLimit_.SetAt(axis, value);
}

void CCameraMotion::SetAspect(float width, float height) {
    if (height != 0) aspect_ = width / height;
}

CVec3 CCameraMotion::Snap(const CVec3& v) const {
    if (!snapping_) return v;
    CVec3 out = v;
    for (int i = 0; i < 3; ++i) {
        const float step = gridStep_.GetAt(i), origin = gridOrigin_.GetAt(i);
        // With step 4 and origin 1, 8 gives 1.75 steps, rounds to 2 and lands on 9.
        if (step > 0) out.SetAt(i, std::round((v.GetAt(i) - origin) / step) * step + origin);
    }
    return out;
}

void CCameraMotion::JumpAxis(int axis, float value) {
    if (axis < 0 || axis > 2 || !std::isfinite(value)) return;
    position_.SetAt(axis, value);
    const float shown = Snap(position_).GetAt(axis);
    // Apply averages equal values here, so the eye has nothing to glide through.
    for (CVec3& h : history_) h.SetAt(axis, shown);
    eye_.SetAt(axis, shown);
}

void CCameraMotion::FillHistory() { std::fill(history_.begin(), history_.end(), position_); }

CVec3 CCameraMotion::ToFraction(const CVec3& v) const {
    CVec3 f;
    for (int i = 0; i < 3; ++i) {
        const float range = high_.GetAt(i) - low_.GetAt(i);
        f.SetAt(i, range != 0 ? (v.GetAt(i) - low_.GetAt(i)) / range : 0.0f);
    }
    return f;
}

void CCameraMotion::SetScrollFraction(int axis, float fraction, bool notify) {
    // NaN has to go first: std::min would answer it with the limit and send the view to the far
    // end.
    if (axis < 0 || axis > 2 || std::isnan(fraction)) return;
    fraction = std::min(fractionLimit_.GetAt(axis), fraction);
    fractions_.SetAt(axis, fraction > 0 ? fraction : 0.0f);
    CVec3 v;
    // The other two axes are rebuilt from their stored fractions, so a position set on them since
    // the last Apply is dropped.
    for (int i = 0; i < 3; ++i) v.SetAt(i, low_.GetAt(i) + (high_.GetAt(i) - low_.GetAt(i)) * fractions_.GetAt(i));
    SetPosition(v);
    notify_ = notify;
}

void CCameraMotion::Push(const CVec3& v) {
    velocity_ = velocity_ + v * acceleration_;
    for (int i = 0; i < 3; ++i) velocity_.SetAt(i, std::clamp(velocity_.GetAt(i), -kVelocityLimit, kVelocityLimit));
}

void CCameraMotion::SetRotation(float angle) {
    const bool was = angle_ != 0, now = angle != 0;
    angle_ = angle;
    spin_ = 0;
    // Only a change between zero and non-zero counts; going from 30 to 45 degrees leaves the
    // counter alone.
    if (was != now) g_rotatedCameras += now ? 1 : -1;
}

void CCameraMotion::SetSmoothingLength(int n) {
    if (n <= 0 || n == length_ || history_.empty()) return;
    if (size_t(n) < history_.size()) {
        // The oldest positions are in front: going from 20 to 5 erases the first 15.
        history_.erase(history_.begin(), history_.end() - n);
    } else {
        const CVec3 newest = history_.back();
        history_.resize(size_t(n), newest);
    }
    length_ = n;
    ComputeWeights();
}

void CCameraMotion::ComputeWeights() {
    weights_.assign(size_t(length_), 0.0f);
    float sum = 0;
    for (int i = 0; i < length_; ++i) {
        // Length 5 gives 1, 2, 3, 2, 1, divided by their sum 9, so the middle of the history
        // weighs most and the eye trails the position.
        weights_[size_t(i)] = float(i <= length_ / 2 ? i + 1 : length_ - i);
        sum += weights_[size_t(i)];
    }
    for (float& w : weights_) w /= sum;
}

bool CCameraMotion::Apply(float frameTime, bool* notify) {
    // The axes turned by the angle about z.
    const float a = angle_ * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    right_ = {c, s, 0};
    down_ = {-s, c, 0};

    // The eye glides behind the (snapped) position.
    const CVec3 snapped = Snap(position_);
    history_.push_back(snapped);
    while (history_.size() > size_t(length_)) history_.erase(history_.begin());
    CVec3 smooth;
    for (size_t i = 0; i < history_.size(); ++i) smooth = smooth + history_[i] * weights_[i];
    for (int i = 0; i < 3; ++i)
        if (!smoothing_[i]) smooth.SetAt(i, snapped.GetAt(i));
    eye_ = smooth;
    // Straight ahead on the song's plane.
    const CVec3 ahead{eye_.x, eye_.y, 0};
    // A blend of 0.5 halves the target's distance to the point ahead on each call, whatever the
    // frame time.
    target_ = ahead + (target_ - ahead) * blend_;

    // Integrate inside the bounds: an axis that hits one stops there.
    const float angle = angle_ + spin_;
    if ((angle_ != 0) != (angle != 0)) g_rotatedCameras += angle != 0 ? 1 : -1;
    angle_ = angle;
    position_ = position_ + velocity_;
    for (int i = 0; i < 3; ++i) {
        // The lower of the two upper bounds holds.
        const float high = std::min(high_.GetAt(i), axisLimit_.GetAt(i));
        if (position_.GetAt(i) < low_.GetAt(i)) {
            position_.SetAt(i, low_.GetAt(i));
            velocity_.SetAt(i, 0);
        } else if (position_.GetAt(i) > high) {
            position_.SetAt(i, high);
            velocity_.SetAt(i, 0);
        }
    }
    fractions_ = ToFraction(position_);

    // The velocity dies away towards 0, never past it.
    const float decay = kVelocityDecay * std::max(frameTime, 0.0f);
    // At 0.016 s the decay is 0.32, so a velocity of 1 runs 0.68, 0.36, 0.04, 0.
    for (int i = 0; i < 3; ++i) {
        const float v = velocity_.GetAt(i);
        velocity_.SetAt(i, v > 0 ? std::max(v - decay, 0.0f) : std::min(v + decay, 0.0f));
    }

    const bool moved = Differs(eye_, notifiedEye_) || Differs(target_, notifiedTarget_);
    if (notify) *notify = notify_;
    if (moved) {
        // Stored only when reported, so slow drift adds up: steps of 0.0004 are reported on the
        // third call.
        notifiedEye_ = eye_;
        notifiedTarget_ = target_;
    }
    notify_ = true;
    return moved;
}

}  // namespace kv::trackview
