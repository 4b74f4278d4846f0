#pragma once
// What the fluids clip does to its fed-back frame: per grid point a texture
// coordinate into the last frame and a brightness, moved with the song time
// (zoom, twist, jitter, drift, waves, vortex, noise, lens, square map).
#include <memory>
#include <vector>

#include "modules/animator/RenderContext.h"

namespace kv::animator {

class CFlowEffect {
public:
    static constexpr int kRows = 24;
    static constexpr int kColumns = 32;
    struct Point {
        double u = 0, v = 0;
        float brightness = 1.0f;
    };

    virtual ~CFlowEffect() = default;
    virtual void Start(RenderContext&) {}
    virtual void Apply(RenderContext&) {}

    Point& At(int i, int j) { return points_[std::size_t(i * kColumns + j)]; }
    const Point& At(int i, int j) const { return points_[std::size_t(i * kColumns + j)]; }

    // Kinds 1..9; anything else is kind 0.
    static std::unique_ptr<CFlowEffect> Make(int kind);

protected:
    std::vector<Point> points_ = std::vector<Point>(std::size_t(kRows * kColumns));
};

}  // namespace kv::animator
