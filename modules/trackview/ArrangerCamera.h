#pragma once
// The part of the arrangement a window shows. The plane of the song is shown
// flat and pixel-exact: a bar is the look's bar length in pixels, a track its
// track height, so one pixel is beatsPerBar / barLengthPixel world units on
// both axes. Time runs to the right, tracks downwards; the camera is the
// visible rectangle's top-left corner, kept inside the song's scroll range
// (the arrangement's length and the track stack's height with the look's
// margins). Where the corner moves by itself (pushes that glide and die
// away, a turn about the depth axis) a CCameraMotion steps it once a frame;
// a direct move puts the corner there at once.
#include <cstdint>

#include "modules/trackview/ArrangerCameraMotion.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/ScreenObj.h"
#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CArrangerCamera {
public:
    // The look must outlive the camera.
    explicit CArrangerCamera(const CSkinSettings* look);

    void SetViewport(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The number of tracks, for the vertical range; the camera stays inside.
    void SetTrackCount(int count);
    int TrackCount() const { return tracks_; }

    // World units per pixel.
    float Scale() const;
    // The visible world rectangle: x0 left, y0 top, x1 right, y1 bottom;
    // while the camera is turned, the bounding box of the turned corners.
    CRectF Visible() const;
    float Left() const { return left_; }
    float Top() const { return top_; }
    // The ranges of the camera's corner.
    float MinLeft() const;
    float MaxLeft() const;
    float MinTop() const;
    float MaxTop() const;
    // Moves the corner, clamped into its range, at once (no glide).
    void MoveTo(float left, float top);
    // Moves the corner by a distance at once, on the axes it is not 0.
    void Push(float dx, float dy);
    // Axis 0 x, 1 y: the corner's place as a fraction 0..1 of its range.
    void SetScrollFraction(int axis, float fraction);
    float ScrollFraction(int axis) const;
    // The first shown track row and bar.
    void ShowTrack(double track);
    void ShowBar(double bar);
    // Window pixels (y from the top) to the world (turned with the camera).
    CPointF ToWorld(float x, float y) const;
    // Keeps the play line at partOfScreen of the width from the left.
    void Follow(double time, float partOfScreen);

    // The first bar and track row shown (rounded, kept inside the song).
    int FirstBar() const;
    int FirstTrack() const;

    // ---- motion
    // How many recent positions the eye glides behind.
    static constexpr int kSmoothingLength = 15;
    // Adds to the velocity (units as the world's, times the acceleration).
    void PushVelocity(float dx, float dy, float dz = 0.0f);
    // One frame: the corner follows the motion's eye inside its range. True
    // when what is shown moved.
    bool Step(float frameTime);
    CCameraMotion& Motion() { return motion_; }
    const CCameraMotion& Motion() const { return motion_; }
    // The centre of the visible rectangle.
    CPointF Centre() const;
    // Settles one axis (0 x, 1 y) on the bar or track grid, counted from the
    // start of its range: the corner goes to the nearest grid line a quarter
    // step further the way it was last pushed (sign -1, 0 or 1), stops there
    // and the eye glides after it. Nothing without tracks.
    void SnapAxis(int axis, int sign);
    // The field of view (degrees, vertical) of the perspective the plane of
    // the song is seen in, and the eye's depth at which that perspective
    // shows the plane as pixel-exactly as the flat view; it follows the
    // window's height.
    static constexpr float kFieldOfView = 100.0f;
    float ExactDepth() const;

private:
    const CSkinSettings& Look() const { return *look_; }
    // The corner on one axis (0 x, 1 y) clamped into its range; the motion
    // jumps there when it changed or when forced.
    void PlaceAxis(int axis, float corner, bool force);
    float HalfExtent(int axis) const;

    const CSkinSettings* look_;
    int32_t width_ = 0, height_ = 0;
    int tracks_ = 0;
    float left_ = 0, top_ = 0;
    bool placed_ = false;
    CCameraMotion motion_;
};

}  // namespace kv::trackview
