/*
 * Computes a light position and a brightness for the frame from the song time. CreateLightFunction
 * picks the kind, and each Apply then writes through the render context and sets positional. The
 * diffuse colour is multiplied in place, so it has to be set afresh before each Apply or the
 * factors pile up. The moving lights read their last position back from the scene light, so
 * anything else that moves that light also changes their path.
 */
#include "modules/animator/clips/LightFunction.h"

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"
#include "modules/animator/Scene.h"

namespace kv::animator {
namespace {

// The time since the last multiple of p: 5.3 with p = 2 gives 1.3. A negative time gives a
// negative result.
double Phase(const RenderContext& rc, double p) { return std::fmod(rc.time, p); }
// Falls from 1 at x = 0 towards a floor of 0.1, reaching about 0.116 at x = 1.
double Pulse(double x) { return std::exp(-4.0 * x) * double(0.9f) + double(0.1f); }

void ScaleDiffuse(RenderContext& rc, double f) {
    rc.diffuse.r = float(rc.diffuse.r * f);
    rc.diffuse.g = float(rc.diffuse.g * f);
    rc.diffuse.b = float(rc.diffuse.b * f);
    rc.diffuse.a = float(rc.diffuse.a * f);
}

void Place(RenderContext& rc, CVector3 at) {
    if (rc.light != nullptr) rc.light->position = at;
}

CVector3 LightAt(const RenderContext& rc) { return rc.light != nullptr ? rc.light->position : CVector3{}; }

class Fixed final : public CLightFunction {
public:
    void Apply(RenderContext& rc) override {
        Place(rc, {0, 500, 500});
        positional = 0;
    }
};

// Kinds 1..4: the diffuse colour scaled by a factor of the time.
template <class Factor>
class Beat final : public CLightFunction {
public:
    explicit Beat(Factor f) : factor_(f) {}
    void Apply(RenderContext& rc) override {
        ScaleDiffuse(rc, factor_(rc));
        Place(rc, {0, 500, 500});
        positional = 1;
    }

private:
    Factor factor_;
};
template <class Factor>
std::unique_ptr<CLightFunction> MakeBeat(Factor f) {
    return std::make_unique<Beat<Factor>>(f);
}

class Gliding final : public CLightFunction {
public:
    explicit Gliding(bool pulse) : pulse_(pulse) {}
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        // Starts a new glide when the four-unit span is over or the time has jumped back out of
        // it. The span begins on a whole number: t = 5.3 gives end_ = 9 and an elapsed time of
        // 0.3.
        if (t >= end_ || t < end_ - 4.0) {
            end_ = std::floor(t + 4.0);
            const double x = RandomUnit() - 0.5, y = RandomUnit() - 0.5, z = RandomUnit() - 0.5;
            // Normalizing puts the target on a sphere of radius 200 about the origin, whatever the
            // length of the drawn vector.
            target_ = CVector3{x, y, z}.Normalized() * 200.0;
            start_ = LightAt(rc);
        }
        const double elapsed = t - (end_ - 4.0);
        // After four units only exp(-8) of the distance is left, so the light has all but arrived
        // when the next target is drawn.
        Place(rc, target_ + (start_ - target_) * std::exp(-2.0 * elapsed));
        if (pulse_) ScaleDiffuse(rc, Pulse(Phase(rc, 1.0)));
        positional = 1;
    }

private:
    bool pulse_;
    CVector3 target_, start_;
    double end_ = -1.0;
};

class Orbiting final : public CLightFunction {
public:
    void Start(RenderContext& rc) override { Place(rc, {0, 200, 0}); }
    void Apply(RenderContext& rc) override {
        const double dt = rc.framePeriod;
        // Each axis turns the next: b_ about z, a_ about b_, and the light about a_. The light
        // starts on a_ itself, so it moves only because a_ tilts away from it.
        b_ = b_.RotatedAbout({0, 0, 1}, 0.05 * dt);
        a_ = a_.RotatedAbout(b_, 0.2 * dt);
        CVector3 l = LightAt(rc).RotatedAbout(a_, 3.0 * dt);
        // Scaling back to 200 in each frame keeps rounding in the repeated rotations from changing
        // the distance.
        Place(rc, l.Normalized() * 200.0);
        positional = 1;
    }

private:
    CVector3 a_{0, 1, 0}, b_{1, 0, 0};
};

class Hopping final : public CLightFunction {
public:
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        if (t >= end_ || t < end_ - 2.0) {
            end_ = std::floor(t + 2.0);
            const double theta = RandomUnit() * 2.0 * std::numbers::pi;
            target_ = {200.0 * std::sin(theta), 50.0, 200.0 * std::cos(theta)};
            start_ = LightAt(rc);
        }
        // b goes from 0 to 1 over the two units. The extra height 100 * b * (1 - b) is zero at
        // both ends and peaks at 25 halfway, so a hop between two targets at height 50 tops out at
        // 75.
        const double b = (t - end_ + 2.0) * 0.5;
        Place(rc, start_ * (1.0 - b) + target_ * b + CVector3{0, 100.0 * b * (1.0 - b), 0});
        positional = 1;
    }

private:
    CVector3 target_, start_;
    double end_ = -1.0;
};

class Colours final : public CLightFunction {
public:
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        // Four decays with periods 2, 1 (half a unit late), 1 and 0.5 are averaged in pairs. At t
        // = 0 red and green get about 0.57 and blue gets 1. Unlike in ScaleDiffuse, alpha is left
        // alone and there is no floor of 0.1.
        const double r = std::exp(-4.0 * Phase(rc, 2.0)), h = std::exp(-4.0 * std::fmod(t + 0.5, 1.0));
        const double b = std::exp(-4.0 * Phase(rc, 1.0)), q = std::exp(-4.0 * Phase(rc, 0.5));
        rc.diffuse.r = float(rc.diffuse.r * (r + h) / 2.0);
        rc.diffuse.g = float(rc.diffuse.g * (h + b) / 2.0);
        rc.diffuse.b = float(rc.diffuse.b * (r + q) / 2.0);
        Place(rc, {0, 1000, 1000});
        positional = 1;
    }
};

}  // namespace

std::unique_ptr<CLightFunction> CreateLightFunction(int kind) {
    switch (kind) {
        case 1:
            return MakeBeat([](const RenderContext& rc) { return Pulse(Phase(rc, 1.0)); });
        case 2:
            return MakeBeat([](const RenderContext& rc) {
                // Every second beat fades slowly: half a beat in, the factor is about 0.22 on the
                // first and 0.65 on the second.
                const double k = Phase(rc, 2.0) >= 1.0 ? -1.0 : -4.0;
                return std::exp(k * Phase(rc, 1.0)) * double(0.9f) + double(0.1f);
            });
        case 3:
            // Restarts every quarter unit, so the factor only gets down to about 0.43 before it
            // jumps back to 1.
            return MakeBeat([](const RenderContext& rc) { return Pulse(Phase(rc, 0.25)); });
        case 4:
            return MakeBeat([](const RenderContext&) {
                const double u1 = RandomUnit(), u2 = RandomUnit(), u3 = RandomUnit();
                // Multiplying three draws keeps most dips shallow: three draws of 0.5 give 0.8875.
                // New draws on every Apply make it flicker from frame to frame.
                return 1.0 - 0.9 * u1 * u2 * u3;
            });
        case 5:
            return std::make_unique<Gliding>(false);
        case 6:
            return std::make_unique<Orbiting>();
        case 7:
            return std::make_unique<Hopping>();
        case 8:
            return std::make_unique<Colours>();
        case 9:
            return std::make_unique<Gliding>(true);
        default:
            return std::make_unique<Fixed>();
    }
}

}  // namespace kv::animator
