/*
 * Computes each picture from a colour function over u and v. AnimatorPictures hands these
 * functions to Draw, which samples them at pixel centres and packs the result as 8, 24 or 32 bits.
 * The sky faces turn u and v into a direction and share SkyColour, so neighbouring faces agree
 * along their edges. Plasma and Noise supply the patterns of the walls, flesh and metal. No state
 * is kept and the only randomness is Hash, so a run repeats exactly.
 */
#include "content/animator/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kv::content {
namespace {

constexpr double kPi = std::numbers::pi;

struct V {
    double x, y, z;
};

// Clamps first, then rounds to nearest: 0.5 gives 128, and formulas that overshoot 0..1 stay in
// range.
std::uint8_t Byte(double v) { return std::uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// A hash of a cell of directions: the same cell gives the same value on
// whichever face it is seen.
std::uint32_t Hash(int a, int b, int c) {
    // The casts to unsigned make negative cells and overflowing products wrap in a defined way.
    // The shifts carry high bits down, because callers take remainders of the result.
    std::uint32_t h = std::uint32_t(a) * 73856093u ^ std::uint32_t(b) * 19349663u ^ std::uint32_t(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// The sky seen along a direction: night blue above, a warm glow at the
// horizon, dark ground below, stars in the upper half.
std::array<double, 3> SkyColour(V d) {
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const V n{d.x / len, d.y / len, d.z / len};
    const double up = n.y;
    double r, g, b;
    if (up >= 0.0) {
        // Glow is 1 at the horizon and fades quickly, to about 0.05 at up 0.25.
        const double glow = std::exp(-up * 12.0);
        r = 0.02 + 0.75 * glow;
        g = 0.03 + 0.35 * glow;
        b = 0.12 + 0.25 * (1.0 - up) + 0.1 * glow;
        // Stars: one cell in a few hundred lights up.
        const int cells = 90;
        // floor, not a plain cast, which would merge the cells on both sides of zero into one of
        // double width.
        const int cx = int(std::floor(n.x * cells)), cy = int(std::floor(n.y * cells)),
                  cz = int(std::floor(n.z * cells));
        const std::uint32_t h = Hash(cx, cy, cz);
        // No stars below 0.08, where the glow is strong. The remainder picks the cell and higher
        // bits set its brightness from 0.6 to just under 1; max keeps a star from darkening the
        // sky.
        if (up > 0.08 && h % 211 == 0) {
            const double s = 0.6 + 0.4 * double((h >> 8) % 100) / 100.0;
            r = std::max(r, s);
            g = std::max(g, s);
            b = std::max(b, s);
        }
    } else {
        // up is negative here, so the light fades with depth. Red drops from 0.77 just above the
        // horizon to 0.35 just below it, which draws a sharp line.
        const double fade = std::exp(up * 10.0);
        r = 0.05 + 0.3 * fade;
        g = 0.04 + 0.15 * fade;
        b = 0.05 + 0.08 * fade;
    }
    return {r, g, b};
}

// The corners of each sky face for texture coordinates (0, 0), (1, 0) and
// (0, 1), as the sky box draws them.
struct Face {
    const char* name;
    V c00, c10, c01;
};
// The fourth corner follows as c10 + c01 - c00. Neighbours must share their edge points, as the
// right edge of SKY1_FRONT and the left edge of SKY1_RIGHT do at x 10, z -10.
const Face kFaces[6] = {
    {"SKY1_FRONT", {-10, -10, -10}, {10, -10, -10}, {-10, 10, -10}},
    {"SKY1_LEFT", {-10, -10, 10}, {-10, -10, -10}, {-10, 10, 10}},
    {"SKY1_BACK", {10, -10, 10}, {-10, -10, 10}, {10, 10, 10}},
    {"SKY1_RIGHT", {10, -10, -10}, {10, -10, 10}, {10, 10, -10}},
    {"SKY1_TOP", {-10, 10, -10}, {10, 10, -10}, {-10, 10, 10}},
    {"SKY1_BOTTOM", {-10, -10, 10}, {10, -10, 10}, {-10, -10, -10}},
};

// colour returns red, green, blue and alpha, nominally 0 to 1. An 8-bit picture keeps only the
// alpha, a 24-bit one drops it.
template <class Colour>
NamedPicture Draw(const char* name, int side, int bits, Colour colour) {
    NamedPicture p{name, side, bits, {}};
    const int bytes = bits / 8;
    p.pixels.resize(std::size_t(side) * std::size_t(side) * std::size_t(bytes));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Half a pixel in, so u and v stay strictly between 0 and 1; row 0 is the bottom of
            // the texture.
            const double u = (x + 0.5) / side, v = (y + 0.5) / side;
            const std::array<double, 4> c = colour(u, v);
            std::uint8_t* px = &p.pixels[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * std::size_t(bytes)];
            if (bytes == 1) {
                px[0] = Byte(c[3]);
                continue;
            }
            px[0] = Byte(c[2]);
            px[1] = Byte(c[1]);
            px[2] = Byte(c[0]);
            if (bytes == 4) px[3] = Byte(c[3]);
        }
    return p;
}

double Plasma(double u, double v) {
    // Four sines add up to -4..4; dividing by 8 and adding 0.5 brings that to 0..1.
    return (std::sin(u * 2 * kPi * 3) + std::sin(v * 2 * kPi * 2 + 1.3) + std::sin((u + v) * 2 * kPi * 2) +
            std::sin(std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2 * kPi * 4)) /
               8.0 +
           0.5;
}

// Value noise of a fixed seed, tiling with period `cells`.
double Noise(double u, double v, int cells, std::uint32_t seed) {
    const double x = u * cells, y = v * cells;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The double remainder wraps negative indices too: with 8 cells, -1 becomes 7. Wrapping
        // the corners is what makes opposite edges meet.
        return double(Hash((i % cells + cells) % cells, (j % cells + cells) % cells, int(seed)) % 1000) / 999.0;
    };
    // These weights have zero slope at the cell corners, so the grid does not show as creases.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

}  // namespace

// The order of the calls is the order of the entries in the resource file.
std::vector<NamedPicture> AnimatorPictures() {
    std::vector<NamedPicture> out;
    for (const Face& f : kFaces) {
        out.push_back(Draw(f.name, 256, 24, [&f](double u, double v) {
            const V d{f.c00.x + u * (f.c10.x - f.c00.x) + v * (f.c01.x - f.c00.x),
                      f.c00.y + u * (f.c10.y - f.c00.y) + v * (f.c01.y - f.c00.y),
                      f.c00.z + u * (f.c10.z - f.c00.z) + v * (f.c01.z - f.c00.z)};
            const auto c = SkyColour(d);
            return std::array<double, 4>{c[0], c[1], c[2], 1.0};
        }));
    }
    out.push_back(Draw("WALL1", 256, 24, [](double u, double v) {
        const double p = Plasma(u, v);
        // The phases lie about a third of a turn apart, so the colour runs through the hues as p
        // changes.
        return std::array<double, 4>{0.5 + 0.5 * std::sin(p * 2 * kPi), 0.5 + 0.5 * std::sin(p * 2 * kPi + 2.1),
                                     0.5 + 0.5 * std::sin(p * 2 * kPi + 4.2), 1.0};
    }));
    out.push_back(Draw("WALL2", 256, 32, [](double u, double v) {
        const double p = Plasma(v, u);
        return std::array<double, 4>{0.3 + 0.7 * p, 0.2 + 0.5 * (1 - p), 0.9, std::pow(p, 2.0)};
    }));
    out.push_back(Draw("GLOW", 64, 32, [](double u, double v) {
        const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2.0;
        // r reaches 1.41 in the corners. Without the max, squaring 1 - r would turn negative
        // values positive and light the corners up again.
        return std::array<double, 4>{1.0, 1.0, 1.0, std::pow(std::max(0.0, 1.0 - r), 2.0)};
    }));
    out.push_back(Draw("FLESH", 128, 24, [](double u, double v) {
        // The weights add up to 1, so n stays within 0..1.
        const double n = Noise(u, v, 8, 7) * 0.6 + Noise(u, v, 32, 11) * 0.4;
        // The eighth power thins the six bands to narrow veins, and n bends them.
        const double vein = std::pow(std::abs(std::sin((v * 6 + n) * kPi)), 8.0);
        return std::array<double, 4>{0.75 + 0.2 * n - 0.3 * vein, 0.35 + 0.15 * n - 0.2 * vein,
                                     0.35 + 0.1 * n - 0.1 * vein, 1.0};
    }));
    out.push_back(Draw("CHECKER", 128, 24, [](double u, double v) {
        const bool light = (int(u * 8) + int(v * 8)) % 2 == 0;
        const double c = light ? 0.9 : 0.15;
        return std::array<double, 4>{c, c, c, 1.0};
    }));
    out.push_back(Draw("METAL", 128, 24, [](double u, double v) {
        // Scaling u by 0.05 stretches the first noise sideways: about 3 cells across against 64
        // up, which gives the brushed streaks.
        const double brushed = Noise(u * 0.05, v, 64, 3) * 0.15 + Noise(u, v, 16, 5) * 0.1;
        const double c = 0.55 + brushed + 0.1 * std::cos(v * 2 * kPi);
        return std::array<double, 4>{c, c * 1.02, c * 1.08, 1.0};
    }));
    out.push_back(Draw("ALPHA8", 128, 8, [](double u, double v) {
        const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2.0;
        // Rings that fade outwards: alpha is 1 at the centre and settles at 0.5 from r 1 on.
        return std::array<double, 4>{0, 0, 0, 0.5 + 0.5 * std::cos(r * kPi * 3) * std::max(0.0, 1.0 - r)};
    }));
    return out;
}

}  // namespace kv::content
