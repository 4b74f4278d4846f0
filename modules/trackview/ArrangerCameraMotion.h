#pragma once
// How the arranger's eye moves over the song: a position inside bounds, a
// velocity that pushes add to and that decays by itself, a history of recent
// positions that the eye glides behind, snapping to the bar and track grid,
// scroll fractions for the host's scroll bars, and a rotation about the
// depth axis. Units are the world's: x in beats, y downwards in track
// heights, z depth. One step per drawn frame.
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CCameraMotion {
public:
    // How fast the velocity dies away (units per second per second), and
    // the most it moves in one frame, on each axis.
    static constexpr float kVelocityDecay = 20.0f;
    static constexpr float kVelocityLimit = 1.0f;
    static constexpr int kDefaultSmoothing = 20;

    CCameraMotion();
    ~CCameraMotion();
    CCameraMotion(const CCameraMotion&) = delete;
    CCameraMotion& operator=(const CCameraMotion&) = delete;

    void SetBounds(const CVec3& low, const CVec3& high);
    void SetAxisBounds(int axis, float low, float high);
    // A further upper bound of the position on the axis.
    void SetAxisLimit(int axis, float value);
    // A step that is not positive leaves the axis unsnapped.
    void SetGridStep(const CVec3& step) { gridStep_ = step; }
    void SetGridOrigin(const CVec3& origin) { gridOrigin_ = origin; }
    void SetSnapping(bool on) { snapping_ = on; }
    bool Snapping() const { return snapping_; }
    void SetAcceleration(float a) { acceleration_ = a; }
    // How much of the previous look target stays in the new one (0..1).
    void SetBlend(float blend) { blend_ = blend; }
    // Unchanged for a height of 0.
    void SetAspect(float width, float height);
    float Aspect() const { return aspect_; }

    // With snapping on, each axis with a positive grid step goes to the
    // nearest grid line (halves away from zero).
    CVec3 Snap(const CVec3& v) const;
    void SetPosition(const CVec3& v) { position_ = Snap(v); }
    // Moves one axis at once: the eye is there on the next step, without a
    // glide (every remembered position takes the value too).
    void JumpAxis(int axis, float value);
    // Every remembered position becomes the current one.
    void FillHistory();
    // Per axis (v - low) / (high - low).
    CVec3 ToFraction(const CVec3& v) const;
    // The axis's fraction (at most its fraction limit, 0 when not positive)
    // places the position on all three axes.
    void SetScrollFraction(int axis, float fraction, bool notify);
    CVec3 Fractions() const { return fractions_; }

    // velocity += acceleration x v, each component kept within the limit.
    void Push(const CVec3& v);
    void SetVelocity(const CVec3& v) { velocity_ = v; }
    void SetVelocityAt(int axis, float v) { velocity_.SetAt(axis, v); }
    // The angle in degrees; the spin stops.
    void SetRotation(float angle);
    void SetSpin(float degreesPerFrame) { spin_ = degreesPerFrame; }
    // Keeps the newest n positions (or repeats the newest up to n) and
    // weighs them anew; nothing for n <= 0 or n equal to the length.
    void SetSmoothingLength(int n);
    int SmoothingLength() const { return length_; }
    // An axis without smoothing shows the (snapped) position at once.
    void SetSmoothing(int axis, bool on) { smoothing_[axis] = on; }
    const std::vector<float>& Weights() const { return weights_; }

    // One frame: the eye from the history, then the position moves by the
    // velocity inside its bounds and the velocity decays by the frame time.
    // True when the eye or its look target moved by more than 0.001 since
    // the last true (the view then recomputes what it shows); the notify
    // flag of the last scroll fraction is handed out with it.
    bool Apply(float frameTime, bool* notify = nullptr);

    const CVec3& Position() const { return position_; }
    const CVec3& Eye() const { return eye_; }
    const CVec3& Velocity() const { return velocity_; }
    const CVec3& LookTarget() const { return target_; }
    const CVec3& Low() const { return low_; }
    const CVec3& High() const { return high_; }
    float Angle() const { return angle_; }
    float Spin() const { return spin_; }
    // The right and down axes after the rotation of the last step.
    const CVec3& RightAxis() const { return right_; }
    const CVec3& DownAxis() const { return down_; }
    // Set while any camera's angle is not 0.
    static bool Rotated();

private:
    void ComputeWeights();

    CVec3 position_{0, 0, -20};
    CVec3 eye_{0, 0, -20};
    CVec3 right_{1, 0, 0}, down_{0, 1, 0};
    float blend_ = 0;
    float acceleration_ = 0.1f;
    CVec3 velocity_;
    CVec3 target_{0, 0, 1}, notifiedEye_{0, 0, 1}, notifiedTarget_{-1, -1, -1};
    float aspect_ = 4.0f / 3.0f;
    CVec3 fractions_;
    CVec3 low_{0, -1, -100}, high_{20, 55, 100};
    CVec3 gridStep_{-1, -1, -1}, gridOrigin_;
    bool notify_ = true;
    bool snapping_ = true;
    float angle_ = 0, spin_ = 0;
    CVec3 axisLimit_;
    bool smoothing_[3] = {true, true, true};
    CVec3 fractionLimit_{1, 1, 1};
    std::vector<CVec3> history_;
    std::vector<float> weights_;
    int length_ = kDefaultSmoothing;
};

}  // namespace kv::trackview
