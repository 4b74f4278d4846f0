#pragma once
// The beat-locked motions that move a whole model: resting, a pulse on each
// beat, a swing about the vertical axis, a random turn every two beats, and
// a bounce.
#include <memory>

#include "modules/animator/RenderContext.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {

class CModelMotion {
public:
    explicit CModelMotion(COrientedFrame& frame) : frame_(frame) {}
    virtual ~CModelMotion() = default;
    virtual void Start(RenderContext&) {}
    virtual void Apply(RenderContext& rc) = 0;

    // 1 pulse, 2 swing, 3 random turn, 4 bounce, anything else resting. The
    // frame is put at rest.
    static std::unique_ptr<CModelMotion> Make(int kind, COrientedFrame& frame);

protected:
    COrientedFrame& frame_;
};

}  // namespace kv::animator
