#include "modules/trackview/ArrangerCamera.h"

#include <algorithm>
#include <cmath>

namespace kv::trackview {

void CArrangerCamera::SetViewport(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (!placed_) {
        // A new view starts at the song's beginning and its first track.
        left_ = MinLeft();
        top_ = MinTop();
        placed_ = true;
    }
    MoveTo(left_, top_);
}

void CArrangerCamera::SetTrackCount(int count) {
    tracks_ = std::max(count, 0);
    MoveTo(left_, top_);
}

float CArrangerCamera::Scale() const {
    const float bar = Look().barLengthPixel;
    return bar > 0 && std::isfinite(bar) ? Look().beatsPerBar / bar : 1.0f;
}

CRectF CArrangerCamera::Visible() const {
    const float s = Scale();
    return {left_, top_, left_ + float(width_) * s, top_ + float(height_) * s};
}

float CArrangerCamera::MinLeft() const { return -Look().leftSpace; }

float CArrangerCamera::MaxLeft() const {
    const float w = float(width_) * Scale();
    return std::max(MinLeft(), Look().lengthTicks + Look().leftSpace - w);
}

float CArrangerCamera::MinTop() const { return -Look().topSpace; }

float CArrangerCamera::MaxTop() const {
    const float h = float(height_) * Scale();
    return std::max(MinTop(), float(tracks_) * Look().trackHeight + Look().topSpace - h);
}

void CArrangerCamera::MoveTo(float left, float top) {
    if (std::isfinite(left)) left_ = std::clamp(left, MinLeft(), MaxLeft());
    if (std::isfinite(top)) top_ = std::clamp(top, MinTop(), MaxTop());
}

void CArrangerCamera::SetScrollFraction(int axis, float fraction) {
    if (!std::isfinite(fraction)) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (axis == 0) MoveTo(MinLeft() + fraction * (MaxLeft() - MinLeft()), top_);
    if (axis == 1) MoveTo(left_, MinTop() + fraction * (MaxTop() - MinTop()));
}

float CArrangerCamera::ScrollFraction(int axis) const {
    const float lo = axis == 0 ? MinLeft() : MinTop(), hi = axis == 0 ? MaxLeft() : MaxTop();
    const float at = axis == 0 ? left_ : top_;
    return hi > lo ? (at - lo) / (hi - lo) : 0.0f;
}

void CArrangerCamera::ShowTrack(double track) {
    if (std::isfinite(track)) MoveTo(left_, float(track) * Look().trackHeight - Look().topSpace);
}

void CArrangerCamera::ShowBar(double bar) {
    if (std::isfinite(bar)) MoveTo(float(bar) * Look().beatsPerBar - Look().leftSpace, top_);
}

CPointF CArrangerCamera::ToWorld(float x, float y) const {
    const float s = Scale();
    return {left_ + x * s, top_ + y * s};
}

void CArrangerCamera::Follow(double time, float partOfScreen) {
    if (!std::isfinite(time)) return;
    MoveTo(float(time) - float(width_) * Scale() * partOfScreen, top_);
}

int CArrangerCamera::FirstBar() const {
    const float bpb = Look().beatsPerBar;
    const float w = float(width_) * Scale();
    const int bar = int(std::lround((left_ + Look().leftSpace) / bpb));
    const int last = int((Look().lengthTicks - w) / bpb);
    return std::max(0, std::min(bar, last));
}

int CArrangerCamera::FirstTrack() const {
    const float h = Look().trackHeight;
    if (!(h > 0)) return 0;
    const int row = int(std::lround((top_ + Look().topSpace) / h));
    const int rows = int(float(height_) * Scale() / h + 0.5f);
    return std::max(0, std::min(row, tracks_ - rows));
}

}  // namespace kv::trackview
