/*
 * Poses a model by writing into an oriented frame that the caller owns and that must outlive the
 * motion. Make puts the frame at rest, and each Apply then overwrites only the components its
 * motion changes, relying on the rest values of the others. The poses follow from the song time
 * alone, except for the random turn, which carries its angle from call to call.
 */
#include "modules/animator/clips/ModelMotion.h"

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"

namespace kv::animator {
namespace {

// Angle 0 gives direction (0, 0, -1) and right (1, 0, 0). The y components are not written, so
// they must be zero for the two to stay perpendicular unit vectors.
void Turn(COrientedFrame& f, double angle) {
    f.direction.x = std::sin(angle);
    f.direction.z = -std::cos(angle);
    f.right.x = std::cos(angle);
    f.right.z = std::sin(angle);
}

class Resting final : public CModelMotion {
public:
    using CModelMotion::CModelMotion;
    void Apply(RenderContext&) override {}
};

class Pulse final : public CModelMotion {
public:
    using CModelMotion::CModelMotion;
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        // Lengthening all three axes by s scales the model. It springs to 1.3 on the beat, swings
        // back to about 0.84 an eighth later and settles at 1.
        const double s = 1.0 + 0.3 * std::exp(-5.0 * std::fmod(t, 1.0)) * std::cos(2.0 * std::numbers::pi * 4.0 * t);
        frame_.direction.z = -s;
        frame_.up.y = s;
        frame_.right.x = s;
    }
};

class Swing final : public CModelMotion {
public:
    using CModelMotion::CModelMotion;
    void Apply(RenderContext& rc) override {
        // Swings up to 0.4 pi, or 72 degrees, to each side, with a full cycle every two time
        // units.
        Turn(frame_, 0.4 * std::numbers::pi * std::sin(2.0 * std::numbers::pi * 0.5 * rc.time));
    }
};

class RandomTurn final : public CModelMotion {
public:
    using CModelMotion::CModelMotion;
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        if (t >= switchTime_ || t < switchTime_ - 2.0) {
            switchTime_ = std::floor(t + 2.0);
            // The new turn begins at the angle last applied, so the model does not jump when the
            // target changes.
            previous_ = current_;
            // A draw of 0.75 gives 0.2 pi, a turn of 36 degrees; 0.5 faces straight ahead.
            target_ = (TheModuleRandom().NextUnit() - 0.5) * std::numbers::pi * 0.8;
        }
        current_ = target_ + (previous_ - target_) * std::exp(-4.0 * (t - switchTime_ + 2.0));
        Turn(frame_, current_);
    }

private:
    double previous_ = 0.0, target_ = 0.0, current_ = 0.0, switchTime_ = -1.0;
};

class Bounce final : public CModelMotion {
public:
    using CModelMotion::CModelMotion;
    void Apply(RenderContext& rc) override {
        // The absolute value turns each half sine into a hop: the height is 0 on whole times and
        // 10 halfway between.
        frame_.position.y = 10.0 * std::abs(std::sin(std::numbers::pi * rc.time));
    }
};

}  // namespace

std::unique_ptr<CModelMotion> CModelMotion::Make(int kind, COrientedFrame& frame) {
    // Clears what an earlier motion left, such as the scaled up axis of a pulse, which Turn would
    // never overwrite.
    frame = COrientedFrame{};
    switch (kind) {
        case 1:
            return std::make_unique<Pulse>(frame);
        case 2:
            return std::make_unique<Swing>(frame);
        case 3:
            return std::make_unique<RandomTurn>(frame);
        case 4:
            return std::make_unique<Bounce>(frame);
        default:
            return std::make_unique<Resting>(frame);
    }
}

}  // namespace kv::animator
