/*
 * Computes, for a grid of 24 by 32 points, where in the last frame each point takes its colour
 * from and how bright it is. Make picks a pair of small functions: one sets the points at
 * creation, the other, if there is one, moves them on Apply. Grid positions x and y run from 0 to
 * 1, and a point with u = x and v = y shows the last frame unmoved. Since the result is fed back,
 * a small shift per frame adds up to a steady motion.
 */
#include "modules/animator/clips/FlowEffect.h"

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"

namespace kv::animator {
namespace {

// The divisors 31.0 and 23.0 below are these counts less one, so that the last column and row land
// exactly on 1; they must change together.
constexpr int kFlowRows = CFlowEffect::kRows, kFlowColumns = CFlowEffect::kColumns;

// Sets every point at creation from (i, j, x, y), with one brightness.
template <class Set>
void Fill(CFlowEffect& e, float brightness, Set set) {
    for (int i = 0; i < kFlowRows; ++i)
        for (int j = 0; j < kFlowColumns; ++j) {
            CFlowEffect::Point& p = e.At(i, j);
            p.brightness = brightness;
            set(p, i, j, j / 31.0, i / 23.0);
        }
}

class Still final : public CFlowEffect {
public:
    template <class Set>
    Still(float brightness, Set set) {
        Fill(*this, brightness, set);
    }
};

// Holds a step that rewrites the points on each Apply. Kinds 3 and 4 build on a point's previous
// value, so their speed depends on how often Apply is called; the other moving kinds follow from
// the song time alone.
template <class Step>
class Moving final : public CFlowEffect {
public:
    template <class Set>
    Moving(float brightness, Set set, Step step) : step_(step) {
        Fill(*this, brightness, set);
    }
    void Apply(RenderContext& rc) override {
        for (int i = 0; i < kFlowRows; ++i)
            for (int j = 0; j < kFlowColumns; ++j) step_(At(i, j), i, j, j / 31.0, i / 23.0, rc.time);
    }

private:
    Step step_;
};
template <class Set, class Step>
std::unique_ptr<CFlowEffect> MakeMoving(float brightness, Set set, Step step) {
    return std::make_unique<Moving<Step>>(brightness, set, step);
}

void Plain(CFlowEffect::Point& p, int, int, double x, double y) {
    p.u = x;
    p.v = y;
}

}  // namespace

std::unique_ptr<CFlowEffect> CFlowEffect::Make(int kind) {
    switch (kind) {
        case 1:
            return MakeMoving(1.0f, Plain, [](Point& p, int, int, double x, double y, double t) {
                // The scale s stays between 1.02 and 1.10 around a wandering centre. Reading
                // further out than x draws the picture inwards: at t = 0, s is 1.1 and cx 0.5, so
                // x = 1 reads u = 1.05.
                const double s = 1.06 + 0.04 * std::cos(std::numbers::pi * t),
                             cx = 0.5 + 0.4 * std::sin(std::numbers::pi * t / 2.0),
                             cy = 0.8 + 0.1 * std::cos(std::numbers::pi * t);
                p.u = cx + s * (x - cx);
                p.v = cy + s * (y - cy);
            });
        case 2:
            return MakeMoving(1.0f, Plain, [](Point& p, int, int, double x, double y, double t) {
                const double pp = x - 0.5, q = y - 0.5, rho = std::sqrt(pp * pp + q * q);
                // Dividing by rho gives the sideways shift the same length, at most 0.02, at any
                // distance from the centre. rho is not zero because both grid counts are even, so
                // no point falls on 0.5. The factor 0.98 below enlarges the picture a little per
                // frame.
                const double g = 0.02 * std::cos(std::numbers::pi * t / 4.0) / rho;
                p.u = 0.5 + 0.98 * pp + g * q;
                p.v = 0.5 + 0.98 * q - g * pp;
            });
        case 3:
            return MakeMoving(
                0.95f,
                [](Point& p, int i, int j, double, double) {
                    const double r = RandomUnit(), r2 = RandomUnit();
                    p.u = (j + r - 0.5) / 31.0;
                    p.v = (i + r2 - 0.5) / 23.0;
                },
                [](Point& p, int i, int j, double, double, double) {
                    const double r = RandomUnit(), r2 = RandomUnit();
                    // A running average: nine tenths of the old coordinate and one tenth of a new
                    // random target near the point's own grid place, so the jitter is smooth and
                    // cannot wander off.
                    p.u = 0.9 * p.u + 0.1 * (j + r - 0.5) / 31.0;
                    p.v = 0.9 * p.v + 0.1 * (i + r2 - 0.5) / 23.0;
                });
        case 4:
            return MakeMoving(
                0.95f,
                [](Point& p, int i, int j, double, double) {
                    const double r = RandomUnit(), r2 = RandomUnit();
                    p.u = (j + 0.3 * r - 0.15) / 31.0;
                    p.v = (i - 0.2 * r2) / 23.0;
                },
                [](Point& p, int i, int j, double, double, double) {
                    const double r = RandomUnit(), r2 = RandomUnit();
                    p.u = 0.95 * p.u + 0.05 * (j + 0.8 * r - 0.4) / 31.0;
                    // The target lies at or below the point's own row when r2 is from 0 to 1, so
                    // the picture creeps upwards as it is fed back.
                    p.v = 0.95 * p.v + 0.05 * (i - 0.2 * r2) / 23.0;
                });
        case 5:
            return MakeMoving(0.95f, Plain, [](Point& p, int i, int j, double, double, double t) {
                // The main wave repeats every 10 units of time, while w slowly shifts the phase of
                // u by up to 4 radians either way. The shifts are a tenth of a grid cell, with two
                // full waves across the grid.
                const double a = 0.2 * std::numbers::pi * t, w = 4.0 * std::cos(0.336 * a);
                p.u = (j + 0.1 * std::sin(a + w + 4.0 * std::numbers::pi * i / 23.0)) / 31.0;
                p.v = (i + 0.1 * std::cos(a + 4.0 * std::numbers::pi * j / 31.0)) / 23.0;
            });
        case 6:
            return MakeMoving(0.95f, Plain, [](Point& p, int, int, double x, double y, double t) {
                const double a = std::numbers::pi * t / 4.0, r = 0.3 * std::sin(0.1 * a);
                const double pp = 0.5 + r * std::sin(a), q = 0.5 + r * std::cos(a);
                // h lies between 0.5 / 7 and 0.1 on the grid. The shift below is at right angles
                // to the line from the moving centre (pp, q), which makes the picture turn about
                // it.
                const double h = 0.5 / (x * x + y * y + 5.0);
                p.u = x + h * (q - y);
                p.v = y + h * (x - pp);
            });
        case 7:
            return std::make_unique<Still>(0.5f, [](Point& p, int, int, double, double) {
                const double r = RandomUnit(), r2 = RandomUnit();
                p.u = r;
                p.v = r2;
            });
        case 8:
            return std::make_unique<Still>(0.95f, [](Point& p, int, int, double x, double y) {
                const double pp = x - 0.5, q = y - 0.5;
                // The edges stay in place while the middle is enlarged: pp = 0.5 gives 0.5 * (0.1
                // + 0.9) = 0.5, but near the centre the factor is about 0.9.
                p.u = 0.5 + pp * (0.4 * pp * pp + 0.9);
                p.v = 0.5 + q * (0.4 * q * q + 0.9);
            });
        case 9:
            return std::make_unique<Still>(0.9f, [](Point& p, int, int, double x, double y) {
                const double pp = x - 0.5, q = y - 0.5;
                // With z = pp + i * q, the terms in 2.4 and 4.8 are the real part and the negated
                // imaginary part of 2.4 * z * z. The centre of the grid reads (0.55, 0.4).
                p.u = 0.55 + 2.4 * (pp * pp - q * q) - 0.2 * pp;
                p.v = 0.4 - 4.8 * pp * q - 0.2 * q;
            });
        default:
            return std::make_unique<Still>(0.95f, Plain);
    }
}

}  // namespace kv::animator
