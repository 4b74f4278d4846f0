#pragma once
// The light functions of the background clips: they pulse or flicker the
// frame's diffuse colour on the beat and move the scene light along paths
// that change every few beats.
#include <memory>

#include "modules/animator/RenderContext.h"

namespace kv::animator {

class CLightFunction {
public:
    virtual ~CLightFunction() = default;
    virtual void Start(RenderContext&) {}
    virtual void Apply(RenderContext& rc) = 0;
    // After Apply: 1 for a positional light, 0 for a directional one.
    int positional = 0;
};

// Kinds 1..9; anything else is kind 0.
std::unique_ptr<CLightFunction> CreateLightFunction(int kind);

}  // namespace kv::animator
