#pragma once
// The camera functions of the background clips: where the scene camera
// stands, how wide it looks and where it aims, as functions of the song
// time, aimed at the object track that weighs most.
#include <memory>

#include "modules/animator/RenderContext.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {

class CCameraFunction {
public:
    virtual ~CCameraFunction() = default;
    virtual void Start(RenderContext&) {}
    virtual void Apply(RenderContext& rc) = 0;
};

// Types 1..9; anything else is type 0.
std::unique_ptr<CCameraFunction> CreateCameraFunction(int type);

// The position of the per-track slot of the highest weight (0 or more, the
// first of equal weights), else the origin.
CVector3 CameraTarget(const RenderContext& rc);

}  // namespace kv::animator
