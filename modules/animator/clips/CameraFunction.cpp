/*
 * Moves the scene's camera over song time. CreateCameraFunction picks an object by type number,
 * and its Apply writes position, field of view and axes into rc.camera, or does nothing when there
 * is no camera. The position comes first, because the aim is taken from there towards
 * CameraTarget. Some functions depend on time alone; the segmented ones keep random end points
 * between calls, so each needs its own object for as long as it runs.
 */
#include "modules/animator/clips/CameraFunction.h"

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"
#include "modules/animator/Scene.h"

namespace kv::animator {
namespace {

constexpr double kW = 2.0 * std::numbers::pi;
// Scales a random draw to a range: R() * k200 - 100.0 is -100 for a draw of 0 and 100 for 32767.
// k80 does the same for -40 to 40.
constexpr double k200 = 200.0 / 32767.0;
constexpr double k80 = 80.0 / 32767.0;

double R() { return double(TheModuleRandom().Next()); }

// Direction towards the target; then, unless turned otherwise, the tail:
// right = direction x (0, 1, 0) normalised, up = right x direction.
void Aim(CSceneCamera& c, const RenderContext& rc) {
    CVector3 d = CameraTarget(rc) - c.position;
    c.direction = d.Normalized();
}
// Needs the direction set by Aim. Looking along (0, 0, -1) gives right (1, 0, 0) and up (0, 1, 0).
void AimTail(CSceneCamera& c) {
    c.right = c.direction.Cross({0, 1, 0}).Normalized();
    c.up = c.right.Cross(c.direction);
}
void AimFully(CSceneCamera& c, const RenderContext& rc) {
    Aim(c, rc);
    AimTail(c);
}

// A camera function that only places the camera and aims it.
template <class Place>
class Placed final : public CCameraFunction {
public:
    explicit Placed(Place p) : place_(p) {}
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        place_(*rc.camera, rc);
        // Aiming follows place_, since the direction depends on the new position.
        AimFully(*rc.camera, rc);
    }

private:
    Place place_;
};
template <class Place>
std::unique_ptr<CCameraFunction> MakePlaced(Place p) {
    return std::make_unique<Placed<Place>>(p);
}

// Types 1 and 5: a wobble of right and up about the aim.
class Wobble final : public CCameraFunction {
public:
    Wobble(bool orbit, double period, double rightAmp, double upAmp)
        : orbit_(orbit), period_(period), rightAmp_(rightAmp), upAmp_(upAmp) {}
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        CSceneCamera& c = *rc.camera;
        const double t = rc.time;
        if (orbit_) {
            // One full circle of radius 100 every 16 beats.
            const double a = kW * t / 16.0;
            c.position = {100.0 * std::sin(a), 0.0, 100.0 * std::cos(a)};
        } else {
            c.position = {0, 0, 100};
        }
        c.fieldOfView = 90.0;
        Aim(c, rc);
        const CVector3 e = c.direction.Cross({0, 1, 0}).Normalized();
        const CVector3 u = e.Cross(c.direction);
        // The shifts of 1 and 2 beats keep the two wobbles out of step.
        const double b1 = kW * (t + 1.0) / period_, b2 = kW * (t + 2.0) / period_;
        // The tip of right runs round a circle of radius rightAmp_ about e, so its length changes
        // too: with 0.5 it swings between 0.5 and 1.5. up does the same about u, which stretches
        // and skews the picture.
        c.right = e * (1.0 + rightAmp_ * std::cos(b1)) + u * (rightAmp_ * std::sin(b1));
        c.up = u * (1.0 + upAmp_ * std::cos(b2)) + e * (upAmp_ * std::sin(b2));
    }

private:
    bool orbit_;
    double period_, rightAmp_, upAmp_;
};

// Type 2: an orbit that rolls about its aim.
class Roll final : public CCameraFunction {
public:
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        CSceneCamera& c = *rc.camera;
        const double k = kW * rc.time;
        // One orbit takes 32 beats. The inner sine stays within 1, so the height reaches 50 *
        // sin(1), about 42, either way.
        c.position = {100.0 * std::sin(k / 32.0), 50.0 * std::sin(std::sin(k / 64.0)), 100.0 * std::cos(k / 32.0)};
        c.fieldOfView = 90.0;
        AimFully(c, rc);
        // Up to half a radian each way over 16 beats. It is applied after AimFully, which would
        // otherwise overwrite the rolled axes.
        const double roll = 0.5 * std::sin(k / 16.0);
        c.right = c.right.RotatedAbout(c.direction, roll);
        c.up = c.up.RotatedAbout(c.direction, roll);
    }
};

class Segmented : public CCameraFunction {
protected:
    explicit Segmented(double length) : length_(length) {}
    // True when a new segment starts at t; tau is the time since it began.
    bool Segment(double t, double& tau) {
        // A jump back before the segment's start begins a new one, just as running past its end
        // does. The initial end_ of -1 makes the first call at a time of 0 or later fresh.
        const bool fresh = t >= end_ || t < end_ - length_;
        // Segments start on whole beats when the length is whole: length 4 at t = 5.5 gives an end
        // of 9, a start of 5 and a tau of 0.5.
        if (fresh) end_ = std::floor(t + length_);
        tau = t - (end_ - length_);
        return fresh;
    }
    CVector3 a_, b_;
    double end_ = -1.0;
    double length_;
};

class Drift final : public Segmented {  // types 3 and 9
public:
    Drift(double length, double z, double rate, double fov, bool push)
        : Segmented(length), z_(z), rate_(rate), fov_(fov), push_(push) {}
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        CSceneCamera& c = *rc.camera;
        double tau = 0.0;
        if (Segment(rc.time, tau)) {
            const double x = R() * k200 - 100.0;
            const double y = R() * k200 - 100.0;
            a_ = {x, y, z_};
            // Starting from where the camera is now avoids a jump at the change of segment.
            b_ = c.position;
        }
        // The distance to a_ shrinks exponentially: at rate 2, about 14 percent is left after one
        // beat.
        c.position = a_ + (b_ - a_) * std::exp(-rate_ * tau);
        c.fieldOfView = fov_;
        AimFully(c, rc);
        if (push_) {
            // w returns to 0 at tau 1, so in a segment of 2 beats the push comes halfway through.
            // It swings four times a beat and dies away quickly.
            const double w = std::fmod(tau + 1.0, 2.0);
            // Moves along the line of sight after aiming, so the direction stays right.
            c.position = c.position + c.direction * (10.0 * std::exp(-4.0 * w) * std::sin(4.0 * kW * w));
        }
    }

private:
    double z_, rate_, fov_;
    bool push_;
};

class Sweep final : public Segmented {  // type 4
public:
    Sweep() : Segmented(4.0) {}
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        CSceneCamera& c = *rc.camera;
        double tau = 0.0;
        if (Segment(rc.time, tau)) {
            const double angle = R() * kW / 32767.0;
            const double y = R() * k200 - 100.0;
            // A random point 170 from the y axis, at a height between -100 and 100.
            b_ = {170.0 * std::sin(angle), y, 170.0 * std::cos(angle)};
            const double dx = R() * k80 - 40.0;
            const double dy = R() * k80 - 40.0;
            const double dz = R() * k80 - 40.0;
            // The far end lies within 40 of the start on each axis, so the camera glides slowly
            // for 4 beats and then cuts to a new place.
            a_ = b_ + CVector3{dx, dy, dz};
        }
        const double s = tau / 4.0;
        c.position = a_ * s + b_ * (1.0 - s);
        c.fieldOfView = 40.0;
        AimFully(c, rc);
    }
};

class Corners final : public Segmented {  // type 7
public:
    Corners() : Segmented(1.0) {}
    void Apply(RenderContext& rc) override {
        if (rc.camera == nullptr) return;
        CSceneCamera& c = *rc.camera;
        double tau = 0.0;
        if (Segment(rc.time, tau)) {
            int bx = 0, by = 0;
            // Draws again until the corner differs from the last one, so the camera moves in every
            // segment. The initial -1 matches no draw, so the first pair is accepted.
            do {
                bx = int(R()) & 1;
                by = int(R()) & 1;
            } while (bx == lastX_ && by == lastY_);
            lastX_ = bx;
            lastY_ = by;
            a_ = {50.0 * bx - 25.0, 50.0 * by - 25.0, 100.0};
            b_ = c.position;
        }
        // Eases in and out over the one beat: 0 at tau 0, 0.5 at 0.5 and 1 at 1.
        const double s = std::pow(std::sin(kW * tau / 4.0), 2.0);
        c.position = a_ * s + b_ * (1.0 - s);
        const double cycle = std::fmod(rc.time, 8.0);
        // Widens from 60 degrees to 120 over four beats and narrows back to 60 over the next four.
        c.fieldOfView = cycle < 4.0 ? 15.0 * cycle + 60.0 : 180.0 - 15.0 * cycle;
        AimFully(c, rc);
    }

private:
    int lastX_ = -1, lastY_ = -1;
};

}  // namespace

CVector3 CameraTarget(const RenderContext& rc) {
    const PerTrackSlot* best = nullptr;
    for (int i = 0; rc.slot != nullptr && i < rc.slotCount; ++i) {
        const PerTrackSlot& s = rc.slot[i];
        // Slots of negative weight are passed over, and a tie keeps the earlier slot: weights -1,
        // 3 and 3 pick the second. Without a usable slot the target is the origin.
        if (s.weight >= 0 && (best == nullptr || s.weight > best->weight)) best = &s;
    }
    if (best == nullptr) return {};
    return {best->position[0], best->position[1], best->position[2]};
}

std::unique_ptr<CCameraFunction> CreateCameraFunction(int type) {
    switch (type) {
        case 1:
            return std::make_unique<Wobble>(true, 32.0, 0.5, 0.4);
        case 2:
            return std::make_unique<Roll>();
        case 3:
            return std::make_unique<Drift>(4.0, 80.0, 2.0, 70.0, false);
        case 4:
            return std::make_unique<Sweep>();
        case 5:
            return std::make_unique<Wobble>(false, 16.0, 0.15, 0.1);
        case 6:
            return MakePlaced([](CSceneCamera& c, const RenderContext& rc) {
                // A shake that starts at up to 10 units on each beat and has fallen to about 0.2
                // by the next.
                const double k = 10.0 * std::exp(-4.0 * std::fmod(rc.time, 1.0));
                const double x = R() * k / 32767.0;
                const double y = R() * k / 32767.0;
                const double z = R() * k / 32767.0 + 100.0;
                c.position = {x, y, z};
                c.fieldOfView = 90.0;
            });
        case 7:
            return std::make_unique<Corners>();
        case 8:
            return MakePlaced([](CSceneCamera& c, const RenderContext& rc) {
                const double k = kW * rc.time, q = std::fmod(rc.time, 4.0);
                // Zero for three beats of every four, then a single bump in the last. At q = 3.5
                // it reaches 1, which brings the camera in to 0.7 of its distance and opens the
                // view to 130 degrees.
                const double b = q < 3.0 ? 0.0 : std::pow(std::sin(kW * (q - 3.0) * 0.5), 2.0);
                c.position = CVector3{100.0 * std::sin(k / 32.0), 50.0 * std::sin(std::sin(k / 64.0)),
                                      100.0 * std::cos(k / 32.0)} *
                             (1.0 - 0.3 * b);
                c.fieldOfView = 90.0 + 40.0 * b;
            });
        case 9:
            return std::make_unique<Drift>(2.0, 100.0, 4.0, 90.0, true);
        // An unknown type gets a fixed camera, so the result is never null.
        default:
            return MakePlaced([](CSceneCamera& c, const RenderContext&) {
                c.position = {0, 0, 100};
                c.fieldOfView = 90.0;
            });
    }
}

}  // namespace kv::animator
