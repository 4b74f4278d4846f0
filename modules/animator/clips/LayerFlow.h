#pragma once
// How the skywall's layers move their texture coordinates over its grid
// with the song time: nested frames, shimmer, twist, waves, or scattering
// and gathering every two beats.
#include <array>
#include <memory>
#include <vector>

#include "modules/animator/RenderContext.h"

namespace kv::animator {

class CLayerFlow {
public:
    static constexpr int kRows = 24;
    static constexpr int kColumns = 32;
    static constexpr int kLayers = 4;
    struct Coord {
        double u = 0, v = 0;
    };

    virtual ~CLayerFlow() = default;
    virtual void Start(RenderContext&) {}
    virtual void Apply(RenderContext&) {}

    // The coordinate of layer k at grid point (row i, column j).
    Coord& At(int i, int j, int k) { return coords_[std::size_t(((i * kColumns) + j) * kLayers + k)]; }
    const Coord& At(int i, int j, int k) const { return coords_[std::size_t(((i * kColumns) + j) * kLayers + k)]; }

    // Kinds 0..4; the caller clamps.
    static std::unique_ptr<CLayerFlow> Make(int kind);

protected:
    std::vector<Coord> coords_ = std::vector<Coord>(std::size_t(kRows * kColumns * kLayers));
};

}  // namespace kv::animator
