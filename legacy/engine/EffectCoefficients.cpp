/*
 * Turns the host's integer effect parameters into the integer coefficients the effect chain runs
 * on. Entries are divided by the full scale in entry 19, so the formulas work on fractions, and
 * the beat sets the length of the echo and robot delays. The switches in entries 30 to 34 are
 * copied unscaled.
 */
#include "legacy/engine/EffectCoefficients.h"

#include <algorithm>
#include <cmath>

#include "legacy/engine/CoefficientMath.h"

namespace kv::legacy {

namespace {

constexpr std::int32_t kLimit = 519984;
// Each normalised term runs from 0 to 1: the divisors are the products the
// terms reach at full scale.
constexpr double kCube14 = 1.4 * 1.4 * 1.4;
constexpr double kCube16 = 1.6 * 1.6 * 1.6;
constexpr double kSquare14 = 1.4 * 1.4;
constexpr double kCube12 = 1.2 * 1.2 * 1.2;

}  // namespace

void DeriveEffectCoefficients(std::span<const std::int32_t> p, std::int32_t beat, EffectCoefficients& c) {
    if (p.size() < 37 || p[19] == 0) return;
    const double f = p[19];
    auto q = [&](int i) { return static_cast<double>(p[static_cast<std::size_t>(i)]) / f; };
    const double e1 = std::exp(1.0);
    const double e3 = std::exp(3.0);
    // A higher entry 29 is quieter, along an exponential curve: 0 gives e3 - e1 over itself, so
    // 4096, and full scale gives 0.
    c.volumeGain = std::clamp(Whole((std::exp(3.0 - 2.0 * q(29)) - e1) / (e3 - e1) * 4096.0), 0, 4096);
    c.limitHigh = kLimit;
    c.limitLow = -kLimit;
    c.smoothLength = std::clamp(Whole(Cube(q(20) * 1.3) * kSmoothScale), 1, 350);
    c.smoothGain = 16384 / c.smoothLength + (c.smoothLength - 1) / 2;
    const double o = (q(21) * 0.9 + 0.1) * 1.4;
    double t = 1.0 - Cube(o) / kCube14;
    if (t >= 1.0) t = kBelowOne;
    const double u = -0.0499 * t - 0.95;
    c.resonanceA = Whole(u * 4096.0);
    const double w = q(22) * 1.4;
    double cc = 1.0 - Cube(w) / kCube14;
    // Entry 22 at 0 makes w 0 and the term exactly 1, so kBelowOne takes its place.
    if (cc >= 1.0) cc = kBelowOne;
    c.resonanceB = Whole((1.0 - u - (0.11 - 0.1 * cc)) * 4096.0);
    c.filterDry = Whole(q(23) * 8192.0);
    const double j = q(22);
    const double k = (1.0 - j) * 1.6;
    c.filterWet = Whole((8192.0 - c.filterDry) / (14.0 * j + 4.0 + 3.0 * Cube(k) / kCube16 + 6.0 * (1.0 - q(21))));
    const double echo = (beat / 2) * (1.0 - q(24));
    // The upper bound keeps the delay inside a line of beat / 2 entries. The two bounds are in
    // order only for a beat of at least 4.
    c.echoDelay = Whole(std::clamp(echo, static_cast<double>(beat / 64), static_cast<double>(beat / 2 - 2)));
    c.echoFeedback = Whole((1.0 - q(25)) * 999.0);
    c.echoLevel = Whole((1.0 - q(26)) * 714.0);
    // Entry 35 at 0 gives the full beat / 64, at full scale a quarter of it.
    const double robot = (beat / 64) * ((1.0 - q(35)) * 0.75 + 0.25);
    c.robotDelay = Whole(std::clamp(robot, static_cast<double>(beat / 768), static_cast<double>(beat / 64)));
    c.robotFeedback = Whole((1.0 - q(36)) * 300.0) + 644;
    c.robotMix = Whole((1.0 - q(36)) * 724.0) + 100;
    const double a = (1.0 - (q(27) * 0.4 + 0.6)) * 1.4;
    c.curveMix = Whole(a * a / kSquare14 * 4096.0 * 0.72);
    const double z = q(28);
    const double s = (1.0 - (0.8 * z + 0.2)) * 1.2;
    c.slopeAmount = Whole(Cube(s) / kCube12 * 860.0);
    const double r = (1.0 - z) * 1.4;
    c.slopeGain = Whole(5192.0 - r * r / kSquare14 * 2144.0);
    c.filterOn = p[30];
    c.echoOn = p[31];
    c.distortionOn = p[32];
    c.volumeOn = p[33];
    c.robotOn = p[34];
}

}  // namespace kv::legacy
