/*
 * Computes image sources and the sound paths from a point to the two ears of a round head.
 * MirrorPoint reflects a point in a wall plane. EarPaths finds two path lengths, straight or bent
 * around the head, and turns each into a gain and a delay.
 */
#include "effects/dsp/RoomModel.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace kv::dsp {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// fmod keeps the sign of x, so negative results are shifted up: Wrap(-1, 4) gives 3.
double Wrap(double x, double m) {
    double r = std::fmod(x, m);
    if (r < 0.0) r += m;
    return r;
}

}  // namespace

Point3 RoomModel::MirrorPoint(const Point3& p, const Wall& w) const {
    // For a unit normal, t is the signed distance from p to the scaled plane, and the image lies
    // twice as far along. With normal (1, 0, 0), d = 1 and scale 1, x = 0.25 gives t = 0.75 and an
    // image at 1.75.
    const double t = w.d * scale - (w.nx * p.x + w.ny * p.y + w.nz * p.z);
    return {p.x + 2.0 * t * w.nx, p.y + 2.0 * t * w.ny, p.z + 2.0 * t * w.nz};
}

EarPathResult RoomModel::EarPaths(const Point3& source, const Point3& listener, double headingRad) const {
    const double dx = source.x - listener.x, dy = source.y - listener.y, dz = source.z - listener.z;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double b = headRadius;
    EarPathResult res;
    double p1 = 0.0, p2 = 0.0;
    if (!(r > b)) {
        // A source inside the head has no tangent path; hear it straight, and
        // keep the distance law finite.
        p1 = p2 = std::fabs(r);
    } else {
        // The angle is 0 along +y and grows towards +x. asin covers only half a turn, so sources
        // with negative dy are folded into the other half.
        double phi = std::asin(dx / r);
        if (dy < 0.0) phi = kPi - phi;
        phi = Wrap(phi - headingRad, kTwoPi);
        const std::complex<double> s = std::polar(r, phi);
        const std::complex<double> ib(0.0, b);
        // The head is centred on the origin of the complex plane, with ear 1 at -ib and ear 2 at
        // +ib.
        const double d1 = std::abs(s + ib), d2 = std::abs(s - ib);
        const double a1 = Wrap(std::arg(s + ib), kTwoPi);
        const double a2 = Wrap(std::arg(s - ib), kTwoPi);
        const double arcBase = std::acos(b / r);
        const double tangent = std::sqrt(r * r - b * b);
        // A bent path is the tangent from the source to the head plus the arc from the touching
        // point to the ear. With b = 0.085, r = 0.17 and phi = 0, arcBase is pi/3, the arc 0.0445
        // and the tangent 0.1472, so both paths are about 0.192.
        auto around = [&](double theta) { return b * Wrap(theta - arcBase, kPi / 2.0) + tangent; };

        if (a1 >= 0.0 && a1 <= kPi / 2.0) {
            p1 = around(phi + kPi / 2.0);
        } else if (a1 > kPi / 2.0 && a1 <= kPi) {
            p1 = around(kPi / 2.0 - phi);
        } else if (a1 > kPi && a1 <= kTwoPi) {
            // An angle above pi puts the source beyond the tangent line at ear 1, so the head does
            // not block it. Ear 2 mirrors this with angles up to pi.
            p1 = d1;
        }
        if (a2 >= 0.0 && a2 <= kPi) {
            p2 = d2;
        } else if (a2 > kPi && a2 <= 1.5 * kPi) {
            p2 = around(phi - kPi / 2.0);
        } else if (a2 > 1.5 * kPi && a2 <= kTwoPi) {
            p2 = around(kPi / 2.0 - phi);
        }
    }
    // The added 0.1 keeps the gain finite at distance zero, where it reaches 10.
    res.gain1 = std::pow(absorption, p1) / (p1 * p1 + 0.1);
    res.gain2 = std::pow(absorption, p2) / (p2 * p2 + 0.1);
    res.delay1 = p1 / speedOfSound;
    res.delay2 = p2 / speedOfSound;
    return res;
}

}  // namespace kv::dsp
