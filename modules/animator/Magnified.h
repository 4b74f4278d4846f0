#pragma once
// Whether a textured quad is drawn magnified at every pixel, so that its
// texture's smaller levels are never sampled.
#include <span>

#include "modules/animator/Vector3.h"
#include "modules/animator/clips/Projection.h"

namespace kv::animator {

// The quad's corners go in the order of its texture's corners (0,0), (1,0),
// (1,1), (0,1). True where they land on a rectangle square to the window
// whose sides are at least twice the texture's: a pixel then steps less than
// half a texel, well clear of where a driver would choose a smaller level.
bool MagnifiedEverywhere(const ProjectionRecord& r, std::span<const CVector3, 4> corners, int textureWidth,
                         int textureHeight);

}  // namespace kv::animator
