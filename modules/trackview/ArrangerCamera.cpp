/*
 * Converts between window pixels and the song's plane and keeps two records of the view in step:
 * the top-left corner here and the centre held by the motion, half a view further on. Direct moves
 * on x and y run through PlaceAxis, which clamps the corner and makes the motion jump to match.
 * Glides run the other way: pushes and snaps change the motion, and Step reads its eye back into
 * the corner. Scale and ranges are computed from the look at each call, so a changed look takes
 * effect without being copied here.
 */
#include "modules/trackview/ArrangerCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kv::trackview {

CArrangerCamera::CArrangerCamera(const CSkinSettings* look) : look_(look) {
    // The host's scroll bars and shown bar place the view exactly where
    // they ask; nothing pulls it onto the bar grid afterwards.
    motion_.SetSnapping(false);
    motion_.SetSmoothingLength(kSmoothingLength);
}

void CArrangerCamera::SetViewport(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (!placed_) {
        // A new view starts at the song's beginning and its first track.
        left_ = MinLeft();
        top_ = MinTop();
        placed_ = true;
    }
    motion_.SetAspect(float(width_), float(height_));
    // The centre moves with the size: the motion goes with it.
    PlaceAxis(0, left_, true);
    PlaceAxis(1, top_, true);
    // The eye's depth goes with the height, inside the depth range.
    motion_.JumpAxis(2, std::clamp(ExactDepth(), motion_.Low().z, motion_.High().z));
}

float CArrangerCamera::ExactDepth() const {
    // Half the field of view in radians: 100 degrees gives 50. For 600 pixels at scale 0.01 the
    // half height is 3, and 3 / tan(50°) puts the eye at about -2.52.
    const float half = float(kFieldOfView) * float(M_PI) / 360.0f;
    return -(float(height_) / 2.0f) * Scale() / std::tan(half);
}

void CArrangerCamera::SetTrackCount(int count) {
    tracks_ = std::max(count, 0);
    // Clamps again without force, so the motion is left alone unless the new range really shifts
    // the corner.
    PlaceAxis(0, left_, false);
    PlaceAxis(1, top_, false);
}

float CArrangerCamera::HalfExtent(int axis) const { return float(axis == 0 ? width_ : height_) * Scale() / 2.0f; }

void CArrangerCamera::PlaceAxis(int axis, float corner, bool force) {
    // NaN would pass through the clamp and stay in the corner.
    if (!std::isfinite(corner)) return;
    float& at = axis == 0 ? left_ : top_;
    const float clamped = axis == 0 ? std::clamp(corner, MinLeft(), MaxLeft()) : std::clamp(corner, MinTop(), MaxTop());
    // Force is for a resize: the corner may stay put while the half extent, and so the centre,
    // changes.
    if (clamped == at && !force) return;
    at = clamped;
    motion_.JumpAxis(axis, clamped + HalfExtent(axis));
}

float CArrangerCamera::Scale() const {
    const float bar = Look().barLengthPixel;
    // Four beats on a 100 pixel bar give 0.04 units a pixel. An unusable bar length falls back to
    // 1, which keeps the result finite and above zero.
    return bar > 0 && std::isfinite(bar) ? Look().beatsPerBar / bar : 1.0f;
}

CRectF CArrangerCamera::Visible() const {
    const float s = Scale();
    const CRectF flat{left_, top_, left_ + float(width_) * s, top_ + float(height_) * s};
    if (motion_.Angle() == 0) return flat;
    // Starts inside out, so the first corner sets all four sides.
    CRectF box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const CPointF p : {ToWorld(0, 0), ToWorld(float(width_), 0), ToWorld(0, float(height_)),
                            ToWorld(float(width_), float(height_))}) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

CPointF CArrangerCamera::Centre() const { return {left_ + HalfExtent(0), top_ + HalfExtent(1)}; }

float CArrangerCamera::MinLeft() const { return -Look().leftSpace; }

float CArrangerCamera::MaxLeft() const {
    const float w = float(width_) * Scale();
    // With length 100, margin 2 and a view 8 wide the corner stops at 94, its right edge at 102. A
    // view wider than the song would put this below MinLeft; the max keeps the range valid for
    // std::clamp and pins the view to the start.
    return std::max(MinLeft(), Look().lengthTicks + Look().leftSpace - w);
}

float CArrangerCamera::MinTop() const { return -Look().topSpace; }

float CArrangerCamera::MaxTop() const {
    const float h = float(height_) * Scale();
    return std::max(MinTop(), float(tracks_) * Look().trackHeight + Look().topSpace - h);
}

void CArrangerCamera::MoveTo(float left, float top) {
    PlaceAxis(0, left, false);
    PlaceAxis(1, top, false);
}

void CArrangerCamera::Push(float dx, float dy) {
    // Counts from the corner shown now, not from where a glide is headed.
    if (dx != 0) PlaceAxis(0, left_ + dx, false);
    if (dy != 0) PlaceAxis(1, top_ + dy, false);
}

void CArrangerCamera::SetScrollFraction(int axis, float fraction) {
    if (!std::isfinite(fraction)) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (axis == 0) PlaceAxis(0, MinLeft() + fraction * (MaxLeft() - MinLeft()), false);
    if (axis == 1) PlaceAxis(1, MinTop() + fraction * (MaxTop() - MinTop()), false);
}

float CArrangerCamera::ScrollFraction(int axis) const {
    const float lo = axis == 0 ? MinLeft() : MinTop(), hi = axis == 0 ? MaxLeft() : MaxTop();
    const float at = axis == 0 ? left_ : top_;
    // An empty range, when everything fits in the view, reports 0 instead of dividing by zero.
    return hi > lo ? (at - lo) / (hi - lo) : 0.0f;
}

void CArrangerCamera::ShowTrack(double track) {
    // Leaves the top margin above the row: track 3 at height 10 with margin 5 puts the top at 25,
    // which FirstTrack turns back into 3.
    if (std::isfinite(track)) PlaceAxis(1, float(track) * Look().trackHeight - Look().topSpace, false);
}

void CArrangerCamera::ShowBar(double bar) {
    if (std::isfinite(bar)) PlaceAxis(0, float(bar) * Look().beatsPerBar - Look().leftSpace, false);
}

CPointF CArrangerCamera::ToWorld(float x, float y) const {
    const float s = Scale();
    if (motion_.Angle() == 0) return {left_ + x * s, top_ + y * s};
    // Along the turned axes from the centre.
    const CPointF c = Centre();
    const float a = motion_.Angle() * float(M_PI) / 180.0f, cs = std::cos(a), sn = std::sin(a);
    const float dx = (x - float(width_) / 2.0f) * s, dy = (y - float(height_) / 2.0f) * s;
    // At 90 degrees (dx, 0) becomes (0, dx): a pixel right of the centre lands below it.
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

void CArrangerCamera::Follow(double time, float partOfScreen) {
    if (!std::isfinite(time)) return;
    // At time 20, with a view 8 wide and a part of 0.25, the left edge goes to 18. Near the song's
    // ends the clamp holds the view and the line leaves its place.
    PlaceAxis(0, float(time) - float(width_) * Scale() * partOfScreen, false);
}

void CArrangerCamera::PushVelocity(float dx, float dy, float dz) {
    motion_.SetAcceleration(Look().cameraAcceleration);
    motion_.Push({dx, dy, dz});
}

bool CArrangerCamera::Step(float frameTime) {
    // The motion moves the centre inside the corner's range.
    const float hw = HalfExtent(0), hh = HalfExtent(1);
    // Bounds are for the centre, hence the half extents, and are set before Apply because size,
    // tracks or look may have changed since the last frame.
    motion_.SetAxisBounds(0, MinLeft() + hw, MaxLeft() + hw);
    motion_.SetAxisBounds(1, MinTop() + hh, MaxTop() + hh);
    const float angle = motion_.Angle();
    const bool moved = motion_.Apply(frameTime);
    const CVec3& eye = motion_.Eye();
    // Written directly rather than through PlaceAxis, whose jump would interfere with the glide
    // being followed.
    left_ = std::clamp(eye.x - hw, MinLeft(), MaxLeft());
    top_ = std::clamp(eye.y - hh, MinTop(), MaxTop());
    // The angle is compared as well, since a turn changes the picture even while the corner rests.
    return moved || angle != motion_.Angle();
}

void CArrangerCamera::SnapAxis(int axis, int sign) {
    if ((axis != 0 && axis != 1) || tracks_ <= 0) return;
    const float step = axis == 0 ? Look().beatsPerBar : Look().trackHeight;
    if (!(step > 0) || !std::isfinite(step)) return;
    const float half = HalfExtent(axis);
    const float low = axis == 0 ? MinLeft() : MinTop(), high = axis == 0 ? MaxLeft() : MaxTop();
    // Where the corner is headed (the eye may still glide towards it).
    const float at = motion_.Position().GetAt(axis) - half + float(std::clamp(sign, -1, 1)) * 0.25f * step;
    // With step 4, low -2 and the corner at 3.5, sign 1 gives 4.5, then 6.5 / 4 rounds to 2 and
    // the line is 6; sign -1 gives 2.5, rounds to 1 and lands on 2.
    const float snapped = std::round((at - low) / step) * step + low;
    CVec3 position = motion_.Position();
    // At the far end the clamp wins over the grid, so the corner may rest between two lines.
    position.SetAt(axis, std::clamp(snapped, low, high) + half);
    motion_.SetPosition(position);
    // Leftover speed would carry the position off the line just chosen.
    motion_.SetVelocityAt(axis, 0.0f);
}

int CArrangerCamera::FirstBar() const {
    const float bpb = Look().beatsPerBar;
    const float w = float(width_) * Scale();
    const int bar = int(std::lround((left_ + Look().leftSpace) / bpb));
    const int last = int((Look().lengthTicks - w) / bpb);
    // The outer max comes last, so a song shorter than the view, where last is negative, still
    // yields bar 0.
    return std::max(0, std::min(bar, last));
}

int CArrangerCamera::FirstTrack() const {
    const float h = Look().trackHeight;
    if (!(h > 0)) return 0;
    const int row = int(std::lround((top_ + Look().topSpace) / h));
    // Rows in view, rounded: 8 units at height 3 count as 3, so with 10 tracks the first row is at
    // most 7.
    const int rows = int(float(height_) * Scale() / h + 0.5f);
    return std::max(0, std::min(row, tracks_ - rows));
}

}  // namespace kv::trackview
