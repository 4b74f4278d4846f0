#pragma once
// The GL facade over the real fixed-function GL of the current context.
#include "modules/animator/GlApi.h"

namespace kv::animator {

class FixedFunctionGl final : public GlApi {
public:
    void MatrixMode(unsigned mode) override;
    void LoadIdentity() override;
    void Perspective(double fovY, double aspect, double zNear, double zFar) override;
    void Translate(double x, double y, double z) override;
    void Clear(unsigned mask) override;
    void Enable(unsigned cap) override;
    void Disable(unsigned cap) override;
    void Lightf(unsigned light, unsigned name, float value) override;
    void Lightfv(unsigned light, unsigned name, const float* values) override;
    void LightModeli(unsigned name, int value) override;
    void BlendFunc(unsigned source, unsigned dest) override;
    void Color3ub(unsigned char r, unsigned char g, unsigned char b) override;
    void BindTexture(unsigned target, unsigned name) override;
    void Begin(unsigned mode) override;
    void End() override;
    void Normal3d(double x, double y, double z) override;
    void TexCoord2d(double s, double t) override;
    void Vertex3d(double x, double y, double z) override;
};

}  // namespace kv::animator
