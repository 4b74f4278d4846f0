/*
 * Fills a 24 by 32 grid with four layers of texture coordinates, computed from the song time. Make
 * chooses the kind: the nested frames are worked out once in the constructor and keep the empty
 * Apply, while the other kinds rewrite the whole grid on each Apply. Only the scattering kind
 * remembers anything between calls, and it reads its own last output back as the next starting
 * point.
 */
#include "modules/animator/clips/LayerFlow.h"

#include <cmath>
#include <numbers>

#include "modules/animator/ModuleRandom.h"

namespace kv::animator {
namespace {

constexpr int kLayerRows = CLayerFlow::kRows, kLayerColumns = CLayerFlow::kColumns, kLayerCount = CLayerFlow::kLayers;

class Nested final : public CLayerFlow {
public:
    Nested() {
        for (int i = 0; i < kLayerRows; ++i)
            for (int j = 0; j < kLayerColumns; ++j)
                for (int k = 0; k < kLayerCount; ++k) {
                    // Layer k is shrunk about the centre 0.5 by f. Layer 3 has f = 0.9, so its
                    // first column lands at 0.5 - 0.45 = 0.05 and its last at 0.95.
                    const double p = j / 31.0 - 0.5, q = i / 23.0 - 0.5, f = 1.0 - k / 30.0;
                    At(i, j, k) = {0.5 + f * p, 0.5 + f * q};
                }
    }
};

// Evaluates per_ for each layer of each grid point on every Apply. The coordinates are all zero
// until the first Apply.
template <class Per>
class Each final : public CLayerFlow {
public:
    explicit Each(Per per) : per_(per) {}
    void Apply(RenderContext& rc) override {
        for (int i = 0; i < kLayerRows; ++i)
            for (int j = 0; j < kLayerColumns; ++j)
                for (int k = 0; k < kLayerCount; ++k) At(i, j, k) = per_(rc.time, i, j, k);
    }

private:
    Per per_;
};
template <class Per>
std::unique_ptr<CLayerFlow> MakeEach(Per per) {
    return std::make_unique<Each<Per>>(per);
}

class Scatter final : public CLayerFlow {
public:
    Scatter() : start_(std::size_t(kLayerRows * kLayerColumns)), target_(std::size_t(kLayerRows * kLayerColumns)) {
        // Only layer 0 is laid out here, because the first Apply takes its start from that layer
        // before it writes all four.
        for (int i = 0; i < kLayerRows; ++i)
            for (int j = 0; j < kLayerColumns; ++j) At(i, j, 0) = {j / 31.0, i / 23.0};
    }
    void Apply(RenderContext& rc) override {
        const double t = rc.time;
        // The initial -1 makes the first Apply at a time from 0 on begin a move, and the second
        // test begins a new one when the time has jumped back.
        if (t >= switch_ || t < switch_ - 2.0) {
            switch_ = std::floor(t + 2.0);
            // In steady play switch_ runs 2, 4, 6, 8, so the remainder alternates between 2 and 0:
            // scatter, gather, scatter, gather.
            const bool scatter = std::fmod(switch_, 4.0) >= 2.0;
            for (int i = 0; i < kLayerRows; ++i)
                for (int j = 0; j < kLayerColumns; ++j) {
                    const std::size_t n = std::size_t(i * kLayerColumns + j);
                    start_[n] = At(i, j, 0);
                    if (scatter) {
                        const double du = RandomUnit(), dv = RandomUnit();
                        target_[n] = {(j + 4.0 * du - 2.0) / 31.0, (i + 4.0 * dv - 2.0) / 23.0};
                    } else {
                        target_[n] = {j / 31.0, i / 23.0};
                    }
                }
        }
        for (int i = 0; i < kLayerRows; ++i)
            for (int j = 0; j < kLayerColumns; ++j) {
                const std::size_t n = std::size_t(i * kLayerColumns + j);
                for (int k = 0; k < kLayerCount; ++k) {
                    // At the start of a move layer 0 has weight 1 and layer 3 has exp(-1), about
                    // 0.37, so higher layers run ahead towards the target.
                    const double w = std::exp(-4.0 * (t - switch_ + 2.0) - k / 3.0);
                    At(i, j, k) = {target_[n].u + (start_[n].u - target_[n].u) * w,
                                   target_[n].v + (start_[n].v - target_[n].v) * w};
                }
            }
    }

private:
    double switch_ = -1.0;
    std::vector<Coord> start_, target_;
};

}  // namespace

std::unique_ptr<CLayerFlow> CLayerFlow::Make(int kind) {
    switch (kind) {
        case 1:
            return MakeEach([](double, int i, int j, int) {
                const double a = RandomUnit(), b = RandomUnit(), c = RandomUnit(), d = RandomUnit();
                return Coord{(j + a * b - 0.5) / 31.0, (i + c * d - 0.5) / 23.0};
            });
        case 2:
            return MakeEach([](double t, int i, int j, int k) {
                const double p = j / 31.0 - 0.5, q = i / 23.0 - 0.5, rho = std::sqrt(p * p + q * q);
                // The offset (g * q, -g * p) is at right angles to the radius and, thanks to the
                // division by rho, has the same length of at most 0.1 everywhere. rho cannot be
                // zero, as the centre lies between columns 15 and 16 and rows 11 and 12.
                const double g = 0.1 * std::cos(std::numbers::pi * (t + k / 4.0) / 4.0) / rho;
                return Coord{0.5 + 0.98 * p + g * q, 0.5 + 0.98 * q - g * p};
            });
        case 3:
            return MakeEach([](double t, int i, int j, int k) {
                const double a = 0.2 * std::numbers::pi * t, c = 4.0 * std::numbers::pi * i / 23.0;
                const double d = std::cos(a - c), e = 0.2 * std::sin(a + c);
                const double theta = a + 4.0 * std::numbers::pi * j / 31.0, g = 0.2 * std::cos(theta),
                             h = std::sin(theta);
                // Offsets are in grid cells. Layer 0 gets only e and g, and each further layer
                // adds a fifteenth of a cell times h and d, up to a fifth for layer 3.
                return Coord{(j + e + k * h / 15.0) / 31.0, (i + g + k * d / 15.0) / 23.0};
            });
        case 4:
            return std::make_unique<Scatter>();
        default:
            return std::make_unique<Nested>();
    }
}

}  // namespace kv::animator
