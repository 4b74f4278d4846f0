#pragma once
// Window coordinates of scene points and back, with the matrices and the
// viewport read from GL: what the light sprite needs to test whether its
// light is seen and how large one pixel is at its depth.
#include <optional>

#include "modules/animator/Vector3.h"

namespace kv::animator {

struct ProjectionRecord {
    double modelview[16];   // column-major
    double projection[16];  // column-major
    int viewport[4];
    double depthNear = 0.0;
};

// (window x, window y, depth 0..1); nothing for a point at w = 0.
std::optional<CVector3> Project(const ProjectionRecord& r, CVector3 p);
// The scene point at a window point; nothing when the matrices do not invert.
std::optional<CVector3> UnProject(const ProjectionRecord& r, CVector3 window);

}  // namespace kv::animator
