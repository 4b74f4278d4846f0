#pragma once
// The thin facade through which the animator's logic draws: the fixed
// function calls it makes, one to one. The module draws through the real one
// (GL context current); tests record the calls.
namespace kv::animator {

class GlApi {
public:
    virtual ~GlApi() = default;
    virtual void MatrixMode(unsigned mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void Perspective(double fovY, double aspect, double zNear, double zFar) = 0;
    virtual void Translate(double x, double y, double z) = 0;
    virtual void Clear(unsigned mask) = 0;
    virtual void Enable(unsigned cap) = 0;
    virtual void Disable(unsigned cap) = 0;
    virtual void Lightf(unsigned light, unsigned name, float value) = 0;
    virtual void Lightfv(unsigned light, unsigned name, const float* values) = 0;
    virtual void LightModeli(unsigned name, int value) = 0;
    virtual void BlendFunc(unsigned source, unsigned dest) = 0;
    virtual void Color3ub(unsigned char r, unsigned char g, unsigned char b) = 0;
    virtual void BindTexture(unsigned target, unsigned name) = 0;
    virtual void Begin(unsigned mode) = 0;
    virtual void End() = 0;
    virtual void Normal3d(double x, double y, double z) = 0;
    virtual void TexCoord2d(double s, double t) = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void PushAttrib(unsigned mask) = 0;
    virtual void PopAttrib() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    // Sixteen values, column-major.
    virtual void MultMatrixf(const float* m) = 0;
    virtual void Rotate(double degrees, double x, double y, double z) = 0;
    virtual void Scale(double x, double y, double z) = 0;
    virtual void Materialf(unsigned face, unsigned name, float value) = 0;
    virtual void Materialfv(unsigned face, unsigned name, const float* values) = 0;
    virtual void ColorMaterial(unsigned face, unsigned mode) = 0;
    virtual void Color4f(float r, float g, float b, float a) = 0;
    virtual void DepthMask(bool write) = 0;
};

// Does nothing: drawing when there is no context.
class NullGl final : public GlApi {
public:
    void MatrixMode(unsigned) override {}
    void LoadIdentity() override {}
    void Perspective(double, double, double, double) override {}
    void Translate(double, double, double) override {}
    void Clear(unsigned) override {}
    void Enable(unsigned) override {}
    void Disable(unsigned) override {}
    void Lightf(unsigned, unsigned, float) override {}
    void Lightfv(unsigned, unsigned, const float*) override {}
    void LightModeli(unsigned, int) override {}
    void BlendFunc(unsigned, unsigned) override {}
    void Color3ub(unsigned char, unsigned char, unsigned char) override {}
    void BindTexture(unsigned, unsigned) override {}
    void Begin(unsigned) override {}
    void End() override {}
    void Normal3d(double, double, double) override {}
    void TexCoord2d(double, double) override {}
    void Vertex3d(double, double, double) override {}
    void PushAttrib(unsigned) override {}
    void PopAttrib() override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void MultMatrixf(const float*) override {}
    void Rotate(double, double, double, double) override {}
    void Scale(double, double, double) override {}
    void Materialf(unsigned, unsigned, float) override {}
    void Materialfv(unsigned, unsigned, const float*) override {}
    void ColorMaterial(unsigned, unsigned) override {}
    void Color4f(float, float, float, float) override {}
    void DepthMask(bool) override {}
};

}  // namespace kv::animator
