#pragma once
// The scene's camera and light, and the default scene a background track
// shows when no background clip is current.
#include "modules/animator/GlConstants.h"
#include "modules/animator/RenderContext.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {

class CSceneCamera : public COrientedFrame {
public:
    double fieldOfView = 45.0;
    double zNear = 1.0;
    double zFar = 4096.0;
};

class CSceneLight : public COrientedFrame {
public:
    explicit CSceneLight(unsigned glLight = kGlLight0) : glLight(glLight) {}
    unsigned glLight;
    float w = 1.0f;
};

class CSceneSetup {
public:
    CSceneSetup();
    virtual ~CSceneSetup() = default;
    // The default scene: perspective 90 degrees, 100 units back, cleared to
    // black, the light above and in front.
    void Apply(RenderContext& rc);

    CSceneCamera camera;
    CSceneLight light;
};

}  // namespace kv::animator
